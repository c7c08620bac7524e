/*
 * Ties one account and its user agent to the engine. The line registers itself as the agent's
 * listener and forwards each registration, transport and call event to SipService together with a
 * pointer to itself, which lets the engine ignore lines it no longer holds.
 */
#include "core/sip/sip_line.h"

#include "core/sip/sip_service.h"

namespace tavu {

SipLine::SipLine(SipService *engine, SipAccount account, std::unique_ptr<sipua::UserAgent> agent)
    : engine_(engine), account_(std::move(account)), agent_(std::move(agent)) {
  // A line made without an agent has nothing to listen to and never reports anything.
  if (agent_) {
    agent_->addListener(this);
    // listening_ records the registration, so stop() and the destructor remove the listener at
    // most once.
    listening_ = true;
  }
}

SipLine::~SipLine() {
  if (agent_ && listening_) agent_->removeListener(this);
}

void SipLine::stop() {
  if (!agent_) return;
  if (listening_) {
    agent_->removeListener(this);
    listening_ = false;
  }
  agent_->stop();
}

void SipLine::onRegistrationState(sipua::RegistrationState state, const sipua::Cause &cause) {
  engine_->onRegistration(this, state, cause);
}

void SipLine::onTransportState(sipua::TransportState state, const sipua::Cause &cause) {
  engine_->onTransport(this, state, cause);
}

void SipLine::onCallState(const std::shared_ptr<sipua::Call> &call, sipua::CallState state,
                          sipua::Originator originator, const sipua::Cause &cause) {
  engine_->onCallState(this, call, state, originator, cause);
}

}  // namespace tavu
