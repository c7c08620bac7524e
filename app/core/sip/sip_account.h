#pragma once
// The SIP credentials of one line, read from the line's "sip" object of the profile together with
// the line's id, label and number.

#include "platform/sipua/user_agent.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace tavu {

struct SipAccount {
  QString wssUrl;
  QString domain;
  std::int64_t id = 0;
  QString label;
  QString number;
  QString username;
  QString password;
  std::optional<QString> displayName;
  QList<sipua::IceServer> iceServers;

  bool isComplete() const {
    return !wssUrl.isEmpty() && !domain.isEmpty() && !username.isEmpty() && !password.isEmpty();
  }
  // sip:<username>@<domain>
  QString sipAddress() const { return QStringLiteral("sip:") + username + QLatin1Char('@') + domain; }

  bool operator==(const SipAccount &) const = default;
};

}  // namespace tavu
