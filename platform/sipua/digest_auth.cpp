/*
 * Handles SIP Digest authentication in two steps: parseDigestChallenge turns a challenge header
 * value into a DigestChallenge, and digestAuthorization builds the credentials header, hashing
 * through digestResponse. The parser folds the algorithm to exactly MD5 or SHA-256 and turns away
 * challenges it cannot answer, so the hashing code only ever sees one of those two spellings.
 */
#include "platform/sipua/digest_auth.h"

#include "platform/sipua/sip_text.h"

#include <QCryptographicHash>

namespace tavu::sipua {
namespace {

// Any algorithm other than SHA-256, case-insensitively, hashes with MD5; the text is hashed as
// UTF-8 and returned as lowercase hex.
QString hashHex(const QString &algorithm, const QString &text) {
  const auto kind = algorithm.compare(QLatin1String("SHA-256"), Qt::CaseInsensitive) == 0 ? QCryptographicHash::Sha256
                                                                                          : QCryptographicHash::Md5;
  return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), kind).toHex());
}

// nc as eight zero-padded lowercase hex digits: 1 gives 00000001, 255 gives 000000ff.
QString ncText(quint32 nc) { return QStringLiteral("%1").arg(nc, 8, 16, QLatin1Char('0')); }

}  // namespace

std::optional<DigestChallenge> parseDigestChallenge(const QString &headerValue) {
  const QString v = headerValue.trimmed();
  // The mid(7) below skips exactly the seven characters of "Digest ".
  if (!v.startsWith(QLatin1String("Digest "), Qt::CaseInsensitive)) return std::nullopt;
  DigestChallenge c;
  bool sawAlgorithm = false;
  for (const QString &piece : splitOutsideQuotes(v.mid(7), QLatin1Char(','))) {
    const qsizetype eq = piece.indexOf(QLatin1Char('='));
    // Pieces with no name before '=' (index -1 or 0) are ignored.
    if (eq <= 0) continue;
    const QString name = piece.left(eq).trimmed().toLower();
    const QString value = unquoted(piece.mid(eq + 1));
    if (name == QLatin1String("realm")) c.realm = value;
    else if (name == QLatin1String("nonce")) c.nonce = value;
    else if (name == QLatin1String("opaque")) c.opaque = value;
    else if (name == QLatin1String("stale")) c.stale = value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    else if (name == QLatin1String("algorithm")) {
      c.algorithm = value;
      sawAlgorithm = true;
    } else if (name == QLatin1String("qop")) {
      const QStringList options = splitOutsideQuotes(value, QLatin1Char(','));
      c.qopAuth = options.contains(QLatin1String("auth"), Qt::CaseInsensitive);
      // A qop list without auth, for example only auth-int, sets qopOnly, which rejects the
      // challenge below.
      c.qopOnly = !c.qopAuth;
    }
  }
  // A missing algorithm means MD5; a given one is folded to its canonical spelling, and any other
  // value rejects the challenge.
  if (!sawAlgorithm) c.algorithm = QStringLiteral("MD5");
  if (c.algorithm.compare(QLatin1String("MD5"), Qt::CaseInsensitive) == 0) c.algorithm = QStringLiteral("MD5");
  else if (c.algorithm.compare(QLatin1String("SHA-256"), Qt::CaseInsensitive) == 0) c.algorithm = QStringLiteral("SHA-256");
  else return std::nullopt;
  // Without a nonce there is nothing to bind the response to.
  if (c.nonce.isEmpty() || c.qopOnly) return std::nullopt;
  return c;
}

QString digestResponse(const DigestChallenge &c, const DigestCredentials &cred, const QString &method,
                       const QString &uri, const QString &cnonce, quint32 nc) {
  // ha1 hashes user:realm:password and ha2 hashes method:uri; both hex strings feed the final
  // hash.
  const QString ha1 = hashHex(c.algorithm, cred.username + QLatin1Char(':') + c.realm + QLatin1Char(':') + cred.password);
  const QString ha2 = hashHex(c.algorithm, method + QLatin1Char(':') + uri);
  // With qop=auth the final hash also covers nc, cnonce and the literal auth; without it only
  // ha1:nonce:ha2.
  if (c.qopAuth)
    return hashHex(c.algorithm, ha1 + QLatin1Char(':') + c.nonce + QLatin1Char(':') + ncText(nc) + QLatin1Char(':') +
                                    cnonce + QStringLiteral(":auth:") + ha2);
  return hashHex(c.algorithm, ha1 + QLatin1Char(':') + c.nonce + QLatin1Char(':') + ha2);
}

QString digestAuthorization(const DigestChallenge &c, const DigestCredentials &cred, const QString &method,
                            const QString &uri, const QString &cnonce, quint32 nc) {
  QString out = QStringLiteral("Digest username=%1, realm=%2, nonce=%3, uri=%4, response=%5, algorithm=%6")
                    .arg(quoted(cred.username), quoted(c.realm), quoted(c.nonce), quoted(uri),
                         quoted(digestResponse(c, cred, method, uri, cnonce, nc)), c.algorithm);
  // opaque is echoed only when the challenge had one; qop, nc and cnonce are sent only when they
  // entered the hash, so the server can recompute it.
  if (!c.opaque.isEmpty()) out += QStringLiteral(", opaque=") + quoted(c.opaque);
  if (c.qopAuth) out += QStringLiteral(", qop=auth, nc=%1, cnonce=%2").arg(ncText(nc), quoted(cnonce));
  return out;
}

}  // namespace tavu::sipua
