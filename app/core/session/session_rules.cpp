/*
 * Compares account lists for line restarts and picks the device name from the platform or host
 * name.
 */
#include "core/session/session_rules.h"

#include <algorithm>

namespace tavu {

bool sameAccounts(const QList<SipAccount> &a, const QList<SipAccount> &b) {
  // The four-iterator std::equal returns false when the lengths differ.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const SipAccount &x, const SipAccount &y) {
    return x.id == y.id && x.username == y.username && x.password == y.password && x.label == y.label &&
           x.number == y.number;
  });
}

QString deviceName(const std::optional<QString> &platformName, const QString &hostName) {
  if (platformName) {
    const QString trimmed = platformName->trimmed();
    if (!trimmed.isEmpty()) return trimmed;
  }
  QString host = hostName;
  // "studio.local" becomes "studio"; chop(6) removes exactly the six characters of ".local".
  if (host.endsWith(QLatin1String(".local"))) host.chop(6);
  return host.isEmpty() ? QStringLiteral("Tavu Phone") : host;
}

}  // namespace tavu
