/*
 * Implements the fake media session's tasks on two static helpers: makeSdp writes a fixed audio
 * SDP with the session id, version and direction filled in, and checkSdp decides whether given SDP
 * is refused and with which cause. createOffer and answerOffer share one session id, picked on
 * first use, and one version counter, so each SDP a session produces has the next version. A
 * failure field set by a test makes the next offer or answer throw MediaError once. The factory
 * keeps a guarded pointer and the config of every session it makes.
 */
#include "platform/sipua/testing/fake_media.h"

#include "platform/sipua/sdp_direction.h"

#include <QRandomGenerator>

namespace tavu::sipua::testing {
namespace {

// An unlisted value falls back to sendrecv, the direction of an ordinary two-way call.
QString directionText(MediaDirection d) {
  switch (d) {
    case MediaDirection::SendRecv: return QStringLiteral("sendrecv");
    case MediaDirection::SendOnly: return QStringLiteral("sendonly");
    case MediaDirection::RecvOnly: return QStringLiteral("recvonly");
    case MediaDirection::Inactive: return QStringLiteral("inactive");
  }
  return QStringLiteral("sendrecv");
}

}  // namespace

// %1 is the session id and %2 the version on the o= line; %3 becomes the direction attribute after
// the codec lines.
QString FakeMediaSession::makeSdp(MediaDirection direction, quint64 sessionId, int version) {
  return QStringLiteral(
             "v=0\r\n"
             "o=- %1 %2 IN IP4 127.0.0.1\r\n"
             "s=-\r\n"
             "t=0 0\r\n"
             "a=group:BUNDLE audio0\r\n"
             "m=audio 9 UDP/TLS/RTP/SAVPF 111 0 101\r\n"
             "c=IN IP4 0.0.0.0\r\n"
             "a=mid:audio0\r\n"
             "a=ice-ufrag:fake\r\n"
             "a=ice-pwd:fakefakefakefakefakefake\r\n"
             "a=fingerprint:sha-256 00:11:22:33:44:55:66:77:88:99:AA:BB:CC:DD:EE:FF:00:11:22:33:44:55:66:77:88:99:AA:BB:CC:DD:EE:FF\r\n"
             "a=setup:actpass\r\n"
             "a=rtpmap:111 opus/48000/2\r\n"
             "a=rtpmap:0 PCMU/8000\r\n"
             "a=rtpmap:101 telephone-event/8000\r\n"
             "a=%3\r\n"
             "a=candidate:1 1 UDP 2122252543 127.0.0.1 40000 typ host\r\n"
             "a=end-of-candidates\r\n")
      .arg(sessionId)
      .arg(version)
      .arg(directionText(direction));
}

// Each side sends only if the other receives. Offered sendonly with local sendrecv: the peer sends
// but does not receive, so we only receive and the answer is recvonly.
MediaDirection FakeMediaSession::answerDirection(MediaDirection offered, MediaDirection local) {
  const bool peerSends = offered == MediaDirection::SendRecv || offered == MediaDirection::SendOnly;
  const bool peerReceives = offered == MediaDirection::SendRecv || offered == MediaDirection::RecvOnly;
  const bool weSend = peerReceives && (local == MediaDirection::SendRecv || local == MediaDirection::SendOnly);
  const bool weReceive = peerSends && (local == MediaDirection::SendRecv || local == MediaDirection::RecvOnly);
  if (weSend && weReceive) return MediaDirection::SendRecv;
  if (weSend) return MediaDirection::SendOnly;
  if (weReceive) return MediaDirection::RecvOnly;
  return MediaDirection::Inactive;
}

QString FakeMediaSession::checkSdp(const QString &sdp) {
  // Checks run in order and the first failure wins: blank text, then missing v=0, o= or m= lines,
  // then no audio m= line, then no opus, PCMU or PCMA codec.
  if (sdp.trimmed().isEmpty()) return QStringLiteral("Missing SDP");
  if (!sdp.startsWith(QLatin1String("v=0")) || !sdp.contains(QLatin1String("\no=")) ||
      !sdp.contains(QLatin1String("\nm=")))
    return QStringLiteral("Bad Media Description");
  if (!sdp.contains(QLatin1String("\nm=audio "))) return QStringLiteral("Incompatible SDP");
  if (!sdp.contains(QLatin1String("opus/48000")) && !sdp.contains(QLatin1String("PCMU/8000")) &&
      !sdp.contains(QLatin1String("PCMA/8000")))
    return QStringLiteral("Incompatible SDP");
  return {};
}

QCoro::Task<QString> FakeMediaSession::createOffer(MediaDirection direction) {
  if (!failNextOffer.isEmpty()) {
    // std::exchange empties the field, so only the next offer fails and later ones succeed again.
    const QString cause = std::exchange(failNextOffer, QString());
    throw MediaError(cause);
  }
  // bounded(1 << 30) + 1 gives 1 to 2^30, never 0, because 0 means no id has been picked yet.
  if (!sessionId_) sessionId_ = QRandomGenerator::global()->bounded(1u << 30) + 1;
  ++offers_;
  // offers_ counts only offers that succeeded; the version is raised before use, so a session's
  // first SDP carries version 1.
  co_return makeSdp(direction, sessionId_, ++version_);
}

QCoro::Task<void> FakeMediaSession::setRemoteAnswer(QString sdp, bool provisional) {
  const QString problem = checkSdp(sdp);
  // A refused answer leaves lastRemote_ and lastProvisional_ as they were.
  if (!problem.isEmpty()) throw MediaError(problem);
  lastRemote_ = sdp;
  lastProvisional_ = provisional;
  co_return;
}

QCoro::Task<QString> FakeMediaSession::answerOffer(QString sdp, MediaDirection localDirection) {
  if (!failNextAnswer.isEmpty()) {
    const QString cause = std::exchange(failNextAnswer, QString());
    throw MediaError(cause);
  }
  const QString problem = checkSdp(sdp);
  if (!problem.isEmpty()) throw MediaError(problem);
  lastRemote_ = sdp;
  lastProvisional_ = false;
  if (!sessionId_) sessionId_ = QRandomGenerator::global()->bounded(1u << 30) + 1;
  // The offered direction is read from the SDP and combined with the local one through
  // answerDirection; answers do not count toward offers_.
  co_return makeSdp(answerDirection(sdpDirection(sdp.toUtf8()), localDirection), sessionId_, ++version_);
}

void FakeMediaSession::sendDtmf(QChar tone, int durationMs, int gapMs) {
  Q_UNUSED(durationMs);
  Q_UNUSED(gapMs);
  // Duration and gap are ignored; the test reads the tones in the order they were asked for.
  tones_ += tone;
}

std::unique_ptr<MediaSession> FakeMediaFactory::create(const MediaConfig &config) {
  auto s = std::make_unique<FakeMediaSession>();
  // The QPointer turns null once the session's owner deletes it, which lets tests see that a
  // call's media is gone.
  sessions << QPointer<FakeMediaSession>(s.get());
  configs << config;
  return s;
}

}  // namespace tavu::sipua::testing

#include "moc_fake_media.cpp"
