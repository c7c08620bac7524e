#pragma once
// Small pure rules of the session controller.

#include "core/sip/sip_account.h"

#include <QList>
#include <QString>

#include <optional>

namespace tavu {

// Whether running lines may stay as they are for a fresh set of accounts: the same number of
// accounts and, position by position, the same id, user name, password, label and number. A
// change of only the WebSocket address, domain, display name or ICE servers keeps the lines.
bool sameAccounts(const QList<SipAccount> &a, const QList<SipAccount> &b);

// The name this device signs in with: the platform's device name when given and not blank
// (trimmed), else the host name without a trailing ".local", else "Tavu Phone".
QString deviceName(const std::optional<QString> &platformName, const QString &hostName);

}  // namespace tavu
