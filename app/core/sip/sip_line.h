#pragma once
// One line of the engine: its account, its user agent and the states the agent last reported.
// It is the agent's listener and hands every event, with itself, to the engine.

#include "core/sip/sip_account.h"
#include "core/sip/sip_status.h"
#include "platform/sipua/user_agent.h"

#include <memory>
#include <optional>

namespace tavu {

class SipService;

class SipLine final : public sipua::UaListener {
 public:
  SipLine(SipService *engine, SipAccount account, std::unique_ptr<sipua::UserAgent> agent);
  ~SipLine() override;

  const SipAccount &account() const { return account_; }
  sipua::UserAgent *agent() const { return agent_.get(); }
  // The agent exists and says it is registered.
  bool agentRegistered() const { return agent_ && agent_->isRegistered(); }

  TransportStatus transport = TransportStatus::disconnected;
  RegistrationStatus registration = RegistrationStatus::unregistered;
  std::optional<QString> lastError;

  // Removes this line as listener, then stops the agent; the line reports nothing more.
  void stop();

  void onRegistrationState(sipua::RegistrationState state, const sipua::Cause &cause) override;
  void onTransportState(sipua::TransportState state, const sipua::Cause &cause) override;
  void onCallState(const std::shared_ptr<sipua::Call> &call, sipua::CallState state,
                   sipua::Originator originator, const sipua::Cause &cause) override;

 private:
  SipService *engine_;
  SipAccount account_;
  std::unique_ptr<sipua::UserAgent> agent_;
  bool listening_ = false;
};

}  // namespace tavu
