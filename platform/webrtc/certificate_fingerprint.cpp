/*
 * Computes a certificate's fingerprint from PEM text and compares it with the one an SDP
 * announced. The algorithm name selects a Qt hash, the Base64 body between the first BEGIN and END
 * markers is decoded to DER, and the DER bytes are hashed. An unknown algorithm or a PEM without
 * markers gives an empty digest, and an empty digest never counts as a match.
 */
#include "platform/webrtc/certificate_fingerprint.h"

#include <QCryptographicHash>

#include <optional>

namespace tavu::media {

namespace {

// The comparison ignores case, so "SHA-256" and "sha-256" both give Sha256; any other name is
// nullopt.
std::optional<QCryptographicHash::Algorithm> hashOf(const QString &name) {
  const QString n = name.toLower();
  if (n == QLatin1String("sha-1")) return QCryptographicHash::Sha1;
  if (n == QLatin1String("sha-224")) return QCryptographicHash::Sha224;
  if (n == QLatin1String("sha-256")) return QCryptographicHash::Sha256;
  if (n == QLatin1String("sha-384")) return QCryptographicHash::Sha384;
  if (n == QLatin1String("sha-512")) return QCryptographicHash::Sha512;
  return std::nullopt;
}

// Only the first certificate block is read. simplified() turns line breaks into single spaces,
// which are then removed, so the Base64 decoder sees one unbroken run.
QByteArray derOf(const QString &pem) {
  static const QLatin1String begin("-----BEGIN CERTIFICATE-----");
  static const QLatin1String end("-----END CERTIFICATE-----");
  const qsizetype b = pem.indexOf(begin);
  const qsizetype e = pem.indexOf(end);
  // e < b also catches a missing END marker (-1), or one that comes before BEGIN.
  if (b < 0 || e < b) return {};
  const QString body = pem.mid(b + begin.size(), e - b - begin.size());
  return QByteArray::fromBase64(body.simplified().remove(QLatin1Char(' ')).toLatin1());
}

}  // namespace

QByteArray certificateDigest(const QString &pem, const QString &algorithm) {
  const auto hash = hashOf(algorithm);
  const QByteArray der = derOf(pem);
  if (!hash || der.isEmpty()) return {};
  return QCryptographicHash::hash(der, *hash);
}

bool matchesFingerprint(const QString &pem, const sdp::Fingerprint &expected) {
  const QByteArray digest = certificateDigest(pem, expected.algorithm);
  // An unparsable certificate yields an empty digest, which must not equal an empty expected
  // digest.
  return !digest.isEmpty() && digest == expected.digest;
}

}  // namespace tavu::media
