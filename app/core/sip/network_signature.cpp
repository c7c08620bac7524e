/*
 * Lists the computer's addresses and reduces them to one comparable text. The watchdog keeps the
 * last text and treats a different non-empty one as a move to another network.
 */
#include "core/sip/network_signature.h"

#include <QNetworkInterface>
#include <QStringList>

#include <algorithm>

namespace tavu {

AddressLister systemAddressLister() {
  return [] {
    // Starts from an empty list rather than none, so this lister reports an empty list and never a
    // failure.
    std::optional<QList<QHostAddress>> result{QList<QHostAddress>{}};
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const auto &interface : interfaces) {
      if (interface.flags().testFlag(QNetworkInterface::IsLoopBack)) continue;
      for (const auto &entry : interface.addressEntries()) result->append(entry.ip());
    }
    return result;
  };
}

QString networkSignature(const std::optional<QList<QHostAddress>> &addresses, const QString &previous) {
  if (!addresses) return previous;
  QStringList texts;
  for (const auto &address : *addresses) {
    if (address.isNull() || address.isLoopback() || address.isLinkLocal()) continue;
    texts.append(address.toString());
  }
  std::sort(texts.begin(), texts.end());
  return texts.join(QLatin1Char(','));
}

}  // namespace tavu
