#pragma once
// The telephone system's profile of the signed-in user.

#include "core/api/json.h"
#include "core/api/phone_line.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace tavu {

struct PhoneProfile {
  QString username;
  QString displayName;
  std::int64_t avatarVersion = 0;
  QString deviceName;
  std::optional<QString> tenantName;
  std::optional<QString> accentColor;  // as the server sends it
  QList<PhoneLine> lines;              // in the server's order
  Json raw = Json::object();           // the profile object as received, without "token"

  // The lines that carry SIP credentials, in order.
  QList<PhoneLine> registrable() const;

  static PhoneProfile fromJson(const Json &json);

  bool operator==(const PhoneProfile &) const = default;
};

}  // namespace tavu
