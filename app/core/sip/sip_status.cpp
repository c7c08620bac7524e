/*
 * Gives each transport and registration status a lower-case name spelled like its enumerator, for
 * logs and tests.
 */
#include "core/sip/sip_status.h"

namespace tavu {

QString name(TransportStatus status) {
  switch (status) {
    case TransportStatus::disconnected: return QStringLiteral("disconnected");
    case TransportStatus::connecting: return QStringLiteral("connecting");
    case TransportStatus::connected: return QStringLiteral("connected");
  }
  // Reached only by a value cast into the enum from outside its listed enumerators, which gets an
  // empty name.
  return {};
}

QString name(RegistrationStatus status) {
  switch (status) {
    case RegistrationStatus::unregistered: return QStringLiteral("unregistered");
    case RegistrationStatus::registering: return QStringLiteral("registering");
    case RegistrationStatus::registered: return QStringLiteral("registered");
    case RegistrationStatus::failed: return QStringLiteral("failed");
  }
  return {};
}

}  // namespace tavu
