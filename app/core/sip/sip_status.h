#pragma once
// The engine's published state: the lines' transport and registration folded into one value.

#include <QMap>
#include <QMetaType>
#include <QString>

#include <cstdint>
#include <optional>

namespace tavu {

// The order of the values matters: the aggregate takes the latest one.
enum class TransportStatus { disconnected, connecting, connected };
enum class RegistrationStatus { unregistered, registering, registered, failed };

QString name(TransportStatus status);
QString name(RegistrationStatus status);

struct SipStatus {
  TransportStatus transport = TransportStatus::disconnected;
  RegistrationStatus registration = RegistrationStatus::unregistered;
  std::optional<QString> error;                       // the last error worth showing
  QMap<std::int64_t, RegistrationStatus> lines;       // each line's own registration, by line id

  bool operator==(const SipStatus &) const = default;

  static SipStatus idle() { return {}; }
  static SipStatus starting() {
    return {TransportStatus::connecting, RegistrationStatus::registering, std::nullopt, {}};
  }
};

}  // namespace tavu

Q_DECLARE_METATYPE(tavu::SipStatus)
