/*
 * Implements the scripted agent: each method the engine calls bumps a counter in the agent's
 * AgentRecord and appends to the shared FakeAgents::events list, so tests can check both totals
 * and the order across agents. start() can throw, and start() and unregister() can suspend until a
 * Gate emits, so a test can hold the engine in mid-connect or mid-disconnect. The scripting
 * methods pass events to the listeners the engine added.
 */
#include "fake_user_agent.h"

#include <qcoro/qcorosignal.h>

#include <algorithm>

namespace tavu::testing {
void FakeCall::answer(const sipua::CallOptions &options) {
  ops.append(options.audio && !options.video ? QStringLiteral("answer audio") : QStringLiteral("answer video"));
}

void FakeCall::hangup(std::optional<int> statusCode) {
  ops.append(statusCode ? QStringLiteral("hangup %1").arg(*statusCode) : QStringLiteral("hangup"));
  if (events) events->append(QStringLiteral("hangup ") + id_);
}

// The record outlives the agent in FakeAgents::records; nulling the slot instead of erasing it
// keeps agent(i) indexes stable.
FakeUserAgent::~FakeUserAgent() {
  record_->alive = false;
  auto &agents = owner_->agents;
  std::replace(agents.begin(), agents.end(), this, static_cast<FakeUserAgent *>(nullptr));
}

QCoro::Task<void> FakeUserAgent::start(sipua::UaSettings settings) {
  ++record_->starts;
  owner_->events.append(QStringLiteral("start ") + settings.authorizationUser);
  record_->settings = settings;
  // Thrown after the start is counted and its settings kept, so a rejected start still shows in
  // starts and events.
  if (owner_->rejectStarts) throw sipua::UaError("the WebSocket URL is not usable");
  // Suspends until startGate emits released, so the test decides when start() completes.
  if (owner_->holdStarts) co_await qCoro(&owner_->startGate, &Gate::released);
}

void FakeUserAgent::stop() {
  ++record_->stops;
  owner_->events.append(QStringLiteral("stop ") +
                        (record_->settings ? record_->settings->authorizationUser : QStringLiteral("(not started)")));
  registered_ = false;
}

QCoro::Task<void> FakeUserAgent::unregister() {
  ++record_->unregisters;
  owner_->events.append(QStringLiteral("unregister ") + (record_->settings ? record_->settings->authorizationUser : QString()));
  if (owner_->holdUnregisters) co_await qCoro(&owner_->unregisterGate, &Gate::released);
  // Cleared only after the wait, so isRegistered() stays true while an unregister is held open.
  registered_ = false;
}

void FakeUserAgent::removeListener(sipua::UaListener *listener) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

std::shared_ptr<sipua::Call> FakeUserAgent::call(const QString &target, const sipua::CallOptions &) {
  record_->callTargets.append(target);
  if (!owner_->callsPossible) return nullptr;
  // The user part of sip:user@domain, as a real agent reports the remote URI.
  auto user = target;
  if (user.startsWith(QLatin1String("sip:"))) user = user.mid(4);
  user = user.section(QLatin1Char('@'), 0, 0);
  lastCall = std::make_shared<FakeCall>(QStringLiteral("out-%1").arg(++nextCall_), sipua::CallDirection::Outgoing, user);
  lastCall->events = &owner_->events;
  return lastCall;
}

void FakeUserAgent::registration(sipua::RegistrationState state, const sipua::Cause &cause) {
  registered_ = state == sipua::RegistrationState::Registered;
  // Copying the listeners first lets one remove itself during the callback without breaking the
  // loop.
  const auto listeners = listeners_;
  for (auto *listener : listeners) listener->onRegistrationState(state, cause);
}

void FakeUserAgent::transport(sipua::TransportState state, const sipua::Cause &cause) {
  const auto listeners = listeners_;
  for (auto *listener : listeners) listener->onTransportState(state, cause);
}

void FakeUserAgent::callEvent(const std::shared_ptr<sipua::Call> &call, sipua::CallState state,
                              sipua::Originator originator, const sipua::Cause &cause) {
  const auto listeners = listeners_;
  for (auto *listener : listeners) listener->onCallState(call, state, originator, cause);
}

std::shared_ptr<FakeCall> FakeUserAgent::incoming(const QString &id, const QString &user, const QString &name) {
  auto call = std::make_shared<FakeCall>(id, sipua::CallDirection::Incoming, user, name);
  call->events = &owner_->events;
  // callEvent's defaults announce the call as coming from the remote side.
  callEvent(call, sipua::CallState::CallInitiation);
  return call;
}

sipua::UserAgentFactory FakeAgents::factory() {
  return [this]() -> std::unique_ptr<sipua::UserAgent> {
    auto record = std::make_shared<AgentRecord>();
    records.push_back(record);
    auto agent = std::make_unique<FakeUserAgent>(this, record);
    agents.push_back(agent.get());
    return agent;
  };
}

}  // namespace tavu::testing

#include "moc_fake_user_agent.cpp"
