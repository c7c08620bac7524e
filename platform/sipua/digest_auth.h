#pragma once
// HTTP digest authentication of SIP requests: MD5 and SHA-256, with or without qop=auth.

#include <QString>

#include <optional>

namespace tavu::sipua {

struct DigestChallenge {
  QString realm;
  QString nonce;
  QString opaque;
  QString algorithm = QStringLiteral("MD5");
  bool qopAuth = false;  // the server offers qop "auth"
  bool qopOnly = false;  // qop was given but without "auth" (only auth-int): we cannot answer
  bool stale = false;
};

// Reads a WWW-Authenticate / Proxy-Authenticate value; none when it is not a usable Digest
// challenge (another scheme, no nonce, an algorithm we do not implement).
std::optional<DigestChallenge> parseDigestChallenge(const QString &headerValue);

struct DigestCredentials {
  QString username;
  QString password;
};

// The Authorization / Proxy-Authorization value for one request. cnonce and nc are given by
// the caller (random per challenge, counting up per use of the same nonce).
QString digestAuthorization(const DigestChallenge &challenge, const DigestCredentials &credentials,
                            const QString &method, const QString &uri, const QString &cnonce, quint32 nc);

// The bare response hash, for tests against published examples.
QString digestResponse(const DigestChallenge &challenge, const DigestCredentials &credentials, const QString &method,
                       const QString &uri, const QString &cnonce, quint32 nc);

}  // namespace tavu::sipua
