#pragma once
// What the watchdog compares to notice that the computer moved to another network.

#include <QHostAddress>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace tavu {

// The addresses of every network interface except loopback; none when the listing failed.
using AddressLister = std::function<std::optional<QList<QHostAddress>>()>;

AddressLister systemAddressLister();

// The sorted address texts joined with ",", link-local and loopback addresses dropped;
// `previous` when the listing failed. Empty means no usable network address.
QString networkSignature(const std::optional<QList<QHostAddress>> &addresses, const QString &previous);

}  // namespace tavu
