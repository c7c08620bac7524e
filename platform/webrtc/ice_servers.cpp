/*
 * Turns ICE server entries into webrtcbin URIs. Each entry's "urls" (or "url") is split on
 * whitespace and commas, and each URL's scheme is checked and its rest parsed by hostPort. The
 * first valid STUN URL becomes the one stun URI. TURN and TURNS URLs also need a username and a
 * credential, which are percent-encoded into the URI. Anything unusable goes to ignored with its
 * user part masked by redactedUri.
 */
#include "platform/webrtc/ice_servers.h"

#include <QRegularExpression>
#include <QUrl>

namespace tavu::media {

namespace {

// A port of 0 means none was written, and the caller then applies the scheme's default.
struct HostPort {
  QString host;
  int port = 0;
  QString query;
};

// "host", "host:port", "[v6]:port", each with an optional "?transport=udp".
std::optional<HostPort> hostPort(QString rest) {
  HostPort hp;
  const qsizetype q = rest.indexOf(QLatin1Char('?'));
  if (q >= 0) {
    hp.query = rest.mid(q + 1);
    rest.truncate(q);
  }
  std::optional<QString> port;
  if (rest.startsWith(QLatin1Char('['))) {
    const qsizetype close = rest.indexOf(QLatin1Char(']'));
    if (close < 0) return std::nullopt;
    // The brackets stay in the host: "[::1]:3478" gives host "[::1]" and port 3478.
    hp.host = rest.left(close + 1);
    rest = rest.mid(close + 1);
    if (rest.startsWith(QLatin1Char(':'))) port = rest.mid(1);
    else if (!rest.isEmpty()) return std::nullopt;
  } else {
    // The last colon splits host from port. "a:b:3478" leaves host "a:b", which hostForm rejects.
    const qsizetype colon = rest.lastIndexOf(QLatin1Char(':'));
    hp.host = colon >= 0 ? rest.left(colon) : rest;
    if (colon >= 0) port = rest.mid(colon + 1);
  }
  if (port) {
    // A port is a number; anything else (user:secret@host written into the URL) is no server.
    bool ok = false;
    hp.port = port->toInt(&ok);
    if (!ok || hp.port < 1 || hp.port > 65535) return std::nullopt;
  }
  // Outside brackets, only letters, digits, dots and hyphens are allowed, so leftover colons or an
  // '@' make the URL unusable.
  static const QRegularExpression hostForm(QStringLiteral("^(\\[[0-9A-Fa-f:.]+\\]|[A-Za-z0-9.-]+)$"));
  if (hp.host.isEmpty() || !hostForm.match(hp.host).hasMatch()) return std::nullopt;
  return hp;
}

}  // namespace

IceUris iceUris(const QList<sipua::IceServer> &servers) {
  IceUris out;
  for (const sipua::IceServer &server : servers) {
    const QString urls = server.value(QStringLiteral("urls"), server.value(QStringLiteral("url")));
    const QString user = server.value(QStringLiteral("username"));
    const QString credential = server.value(QStringLiteral("credential"));
    static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
    for (const QString &url : urls.split(separators, Qt::SkipEmptyParts)) {
      const qsizetype colon = url.indexOf(QLatin1Char(':'));
      const QString scheme = url.left(colon).toLower();
      // colon > 0 rejects URLs with no colon or an empty scheme.
      const auto hp = colon > 0 ? hostPort(url.mid(colon + 1)) : std::nullopt;
      if (!hp || (scheme != QLatin1String("stun") && scheme != QLatin1String("turn") &&
                  scheme != QLatin1String("turns"))) {
        out.ignored << redactedUri(url);
        continue;
      }
      if (scheme == QLatin1String("stun")) {
        if (out.stun.isEmpty()) out.stun = QStringLiteral("stun://%1:%2").arg(hp->host).arg(hp->port ? hp->port : 3478);
        continue;
      }
      if (user.isEmpty() || credential.isEmpty()) {
        out.ignored << redactedUri(url);
        continue;
      }
      // The default port is 5349 for TURNS and 3478 for TURN.
      const int port = hp->port ? hp->port : (scheme == QLatin1String("turns") ? 5349 : 3478);
      // Concatenated, not arg(): percent-encoded text holds "%2" and the like.
      QString uri = scheme + QLatin1String("://") + QString::fromLatin1(QUrl::toPercentEncoding(user)) +
                    QLatin1Char(':') + QString::fromLatin1(QUrl::toPercentEncoding(credential)) + QLatin1Char('@') +
                    hp->host + QLatin1Char(':') + QString::number(port);
      if (!hp->query.isEmpty()) uri += QLatin1Char('?') + hp->query;
      out.turns << uri;
    }
  }
  return out;
}

QString redactedUri(const QString &uri) {
  // Masks everything after the scheme (and an optional "//") up to the first '@', as long as no
  // '/' comes first. "turn:u:p@h:3478" becomes "turn:***@h:3478"; a URL without '@' is unchanged.
  static const QRegularExpression userInfo(QStringLiteral("^([a-zA-Z]+:(?://)?)[^@/]*@"));
  QString out = uri;
  out.replace(userInfo, QStringLiteral("\\1***@"));
  return out;
}

}  // namespace tavu::media
