/*
 * Turns the agent's three state enums into fixed upper-case names such as "REGISTERED" or
 * "CALL_INITIATION", one switch per enum. Each switch lists its enumerators without a default
 * case, and the return after it gives "NONE" for any value outside them.
 */
#include "platform/sipua/user_agent.h"

namespace tavu::sipua {

QString stateName(RegistrationState state) {
  switch (state) {
    case RegistrationState::None: return QStringLiteral("NONE");
    case RegistrationState::RegistrationFailed: return QStringLiteral("REGISTRATION_FAILED");
    case RegistrationState::Registered: return QStringLiteral("REGISTERED");
    case RegistrationState::Unregistered: return QStringLiteral("UNREGISTERED");
  }
  // Reached only by a value that matches no enumerator, for example one cast from an integer; it
  // is reported like the None state.
  return QStringLiteral("NONE");
}

QString stateName(TransportState state) {
  switch (state) {
    case TransportState::None: return QStringLiteral("NONE");
    case TransportState::Connecting: return QStringLiteral("CONNECTING");
    case TransportState::Connected: return QStringLiteral("CONNECTED");
    case TransportState::Disconnected: return QStringLiteral("DISCONNECTED");
  }
  return QStringLiteral("NONE");
}

// Hold, Unhold, Muted, Unmuted and Refer get their own names here though they are events on a call
// in progress rather than phases of it.
QString stateName(CallState state) {
  switch (state) {
    case CallState::None: return QStringLiteral("NONE");
    case CallState::CallInitiation: return QStringLiteral("CALL_INITIATION");
    case CallState::Connecting: return QStringLiteral("CONNECTING");
    case CallState::Progress: return QStringLiteral("PROGRESS");
    case CallState::Accepted: return QStringLiteral("ACCEPTED");
    case CallState::Confirmed: return QStringLiteral("CONFIRMED");
    case CallState::Stream: return QStringLiteral("STREAM");
    case CallState::Hold: return QStringLiteral("HOLD");
    case CallState::Unhold: return QStringLiteral("UNHOLD");
    case CallState::Muted: return QStringLiteral("MUTED");
    case CallState::Unmuted: return QStringLiteral("UNMUTED");
    case CallState::Refer: return QStringLiteral("REFER");
    case CallState::Ended: return QStringLiteral("ENDED");
    case CallState::Failed: return QStringLiteral("FAILED");
  }
  // Same fallback as the other two functions, so an unknown call state never yields an empty name.
  return QStringLiteral("NONE");
}

}  // namespace tavu::sipua
