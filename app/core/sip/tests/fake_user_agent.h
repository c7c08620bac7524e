#pragma once
// A scriptable user agent for the engine's tests: it records what the engine asks of it and lets
// the test deliver registration, transport and call events, and hold start()/unregister() open.

#include "platform/sipua/user_agent.h"

#include <QObject>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace tavu::testing {

// Releases every start()/unregister() that waits on it.
class Gate final : public QObject {
  Q_OBJECT
 public:
  void release() { emit released(); }
 signals:
  void released();
};

class FakeCall final : public sipua::Call {
 public:
  FakeCall(QString id, sipua::CallDirection direction, QString remoteUser, QString remoteName = {})
      : id_(std::move(id)), direction_(direction), remoteUser_(std::move(remoteUser)), remoteName_(std::move(remoteName)) {}

  QString id() const override { return id_; }
  sipua::CallDirection direction() const override { return direction_; }
  QString remoteUser() const override { return remoteUser_; }
  QString remoteDisplayName() const override { return remoteName_; }

  void answer(const sipua::CallOptions &options) override;
  void hangup(std::optional<int> statusCode) override;
  void hold() override { ops.append(QStringLiteral("hold")); }
  void unhold() override { ops.append(QStringLiteral("unhold")); }
  void mute() override { ops.append(QStringLiteral("mute")); }
  void unmute() override { ops.append(QStringLiteral("unmute")); }
  void sendDtmf(const QString &tones) override { ops.append(QStringLiteral("dtmf ") + tones); }
  void refer(const QString &target) override { ops.append(QStringLiteral("refer ") + target); }

  // "answer audio", "hangup", "hangup 486", "hold", "dtmf 12#", "refer sip:...", in order.
  QStringList ops;
  QStringList *events = nullptr;  // the agents' shared event order, when set

 private:
  QString id_;
  sipua::CallDirection direction_;
  QString remoteUser_;
  QString remoteName_;
};

// What happened to one agent; outlives the agent, which the engine owns and destroys.
struct AgentRecord {
  std::optional<sipua::UaSettings> settings;
  int starts = 0;
  int stops = 0;
  int unregisters = 0;
  bool alive = true;
  QStringList callTargets;
};

class FakeAgents;

class FakeUserAgent final : public sipua::UserAgent {
 public:
  FakeUserAgent(FakeAgents *owner, std::shared_ptr<AgentRecord> record) : owner_(owner), record_(std::move(record)) {}
  ~FakeUserAgent() override;

  QCoro::Task<void> start(sipua::UaSettings settings) override;
  void stop() override;
  QCoro::Task<void> unregister() override;
  bool isRegistered() const override { return registered_; }
  void addListener(sipua::UaListener *listener) override { listeners_.push_back(listener); }
  void removeListener(sipua::UaListener *listener) override;
  std::shared_ptr<sipua::Call> call(const QString &target, const sipua::CallOptions &options) override;

  // Scripting. registration() also sets what isRegistered() answers.
  void registration(sipua::RegistrationState state, const sipua::Cause &cause = {});
  void transport(sipua::TransportState state, const sipua::Cause &cause = {});
  void callEvent(const std::shared_ptr<sipua::Call> &call, sipua::CallState state,
                 sipua::Originator originator = sipua::Originator::Remote, const sipua::Cause &cause = {});
  std::shared_ptr<FakeCall> incoming(const QString &id, const QString &user, const QString &name = {});
  std::shared_ptr<FakeCall> lastCall;  // the last call placed through call()
  bool listening() const { return !listeners_.empty(); }

 private:
  FakeAgents *owner_;
  std::shared_ptr<AgentRecord> record_;
  std::vector<sipua::UaListener *> listeners_;
  bool registered_ = false;
  int nextCall_ = 0;
};

// The factory the engine gets, and every agent it made, in order.
class FakeAgents {
 public:
  sipua::UserAgentFactory factory();

  std::vector<std::shared_ptr<AgentRecord>> records;
  std::vector<FakeUserAgent *> agents;  // null once destroyed

  FakeUserAgent *agent(std::size_t index) const { return index < agents.size() ? agents[index] : nullptr; }
  FakeUserAgent *last() const { return agents.empty() ? nullptr : agents.back(); }

  // Behaviour of the agents made from now on.
  bool holdStarts = false;          // start() waits for startGate
  bool holdUnregisters = false;     // unregister() waits for unregisterGate
  bool rejectStarts = false;        // start() throws UaError
  bool callsPossible = true;        // call() answers a call (else null)
  Gate startGate;
  Gate unregisterGate;
  QStringList events;  // "start <user>", "stop <user>", "unregister <user>", "hangup <id>", ... in order
};

}  // namespace tavu::testing
