#include "core/api/server_address.h"

#include <QUrl>

namespace tavu {

QString normalizeServerAddress(const QString &text) {
  QString address = text.trimmed();
  if (!address.contains(QLatin1String("://"))) address.prepend(QLatin1String("https://"));
  const QUrl url(address, QUrl::StrictMode);
  // Without a host there is nothing to send requests to.
  if (!url.isValid() || url.host().isEmpty()) throw ServerAddressError("The server address is not valid.");
  // User information is dropped: the program signs in with a code or a user name and password of
  // its own, so a name and password pasted with the address must never be stored or sent.
  QUrl base;
  base.setScheme(url.scheme());
  base.setHost(url.host(QUrl::FullyEncoded), QUrl::StrictMode);
  base.setPort(url.port());
  QString result = base.toString(QUrl::FullyEncoded);
  while (result.endsWith(QLatin1Char('/'))) result.chop(1);
  return result;
}

QString serverWithoutPassword(const QString &server) {
  QUrl url(server, QUrl::TolerantMode);
  if (!url.isValid() || url.password().isEmpty()) {
    if (url.isValid()) return server;
    // Not readable as an address: hide anything between "://" and "@".
    const qsizetype start = server.indexOf(QLatin1String("://"));
    const qsizetype at = server.indexOf(QLatin1Char('@'));
    if (start >= 0 && at > start) return server.left(start + 3) + server.mid(at + 1);
    return server;
  }
  url.setPassword(QString());
  QString result = url.toString(QUrl::FullyEncoded);
  while (result.endsWith(QLatin1Char('/'))) result.chop(1);
  return result;
}

}  // namespace tavu
