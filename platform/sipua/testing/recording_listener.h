/*
 * Records every registration, transport and call event in arrival order in three public lists, and
 * offers lookups over them for tests. lastCall searches from the newest event back, while incoming
 * and statesOf read from the oldest forward. clear empties all three lists.
 */
#pragma once
// A UaListener that records every event, for tests.

#include "platform/sipua/user_agent.h"

#include <QList>

namespace tavu::sipua::testing {

class RecordingListener final : public UaListener {
 public:
  struct CallEvent {
    // The shared pointer keeps the call alive in the record after the agent has let it go.
    std::shared_ptr<Call> call;
    CallState state;
    Originator originator;
    Cause cause;
  };

  void onRegistrationState(RegistrationState state, const Cause &cause) override {
    registrations.push_back({state, cause});
  }
  void onTransportState(TransportState state, const Cause &cause) override { transports.push_back({state, cause}); }
  void onCallState(const std::shared_ptr<Call> &call, CallState state, Originator originator,
                   const Cause &cause) override {
    calls.push_back({call, state, originator, cause});
  }

  bool hasRegistration(RegistrationState s) const {
    for (const auto &r : registrations)
      if (r.first == s) return true;
    return false;
  }
  bool hasTransport(TransportState s) const {
    for (const auto &t : transports)
      if (t.first == s) return true;
    return false;
  }
  // The last event of that state (of any call when call is null).
  const CallEvent *lastCall(CallState s, const Call *call = nullptr) const {
    for (auto it = calls.crbegin(); it != calls.crend(); ++it)
      if (it->state == s && (!call || it->call.get() == call)) return &*it;
    return nullptr;
  }
  // Returns the oldest incoming call that started; with two incoming calls this is always the
  // first.
  std::shared_ptr<Call> incoming() const {
    for (const auto &e : calls)
      if (e.state == CallState::CallInitiation && e.call->direction() == CallDirection::Incoming) return e.call;
    return nullptr;
  }
  // States in the order they were reported, so back() is the call's latest state.
  QList<CallState> statesOf(const Call *call) const {
    QList<CallState> out;
    for (const auto &e : calls)
      if (e.call.get() == call) out << e.state;
    return out;
  }
  void clear() {
    registrations.clear();
    transports.clear();
    calls.clear();
  }

  QList<QPair<RegistrationState, Cause>> registrations;
  QList<QPair<TransportState, Cause>> transports;
  QList<CallEvent> calls;
};

}  // namespace tavu::sipua::testing
