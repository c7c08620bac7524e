/*
 * Turns a secret into base64 text of its protected bytes and back again. The empty string passes
 * through untouched in both directions.
 */
#include "core/session/protected_text.h"

#include <QByteArray>

namespace tavu {

std::string protectText(const platform::DataProtector &protector, const std::string &secret) {
  if (secret.empty()) return {};
  const platform::Bytes sealed = protector.protect(platform::Bytes(secret.begin(), secret.end()));
  const QByteArray raw(reinterpret_cast<const char *>(sealed.data()), static_cast<qsizetype>(sealed.size()));
  return raw.toBase64().toStdString();
}

std::string unprotectText(const platform::DataProtector &protector, const std::string &sealed) {
  if (sealed.empty()) return {};
  // Decoding is strict: any character outside base64 aborts it, so corrupted text raises
  // ProtectionError before unprotect sees any bytes.
  const auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromStdString(sealed),
                                                      QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) throw platform::ProtectionError("protected text is not base64");
  const platform::Bytes plain = protector.unprotect(platform::Bytes(decoded.decoded.begin(), decoded.decoded.end()));
  return std::string(plain.begin(), plain.end());
}

}  // namespace tavu
