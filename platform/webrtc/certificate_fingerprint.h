#pragma once
// The DTLS peer check: the certificate the far end presented must be the one its SDP announced.

#include "platform/webrtc/sdp_text.h"

#include <QByteArray>
#include <QString>

namespace tavu::media {

// The digest of a PEM certificate with the SDP's algorithm name ("sha-256", ...); empty when the
// algorithm is unknown or the PEM holds no certificate.
QByteArray certificateDigest(const QString &pem, const QString &algorithm);
bool matchesFingerprint(const QString &pem, const sdp::Fingerprint &expected);

}  // namespace tavu::media
