/*
 * Wraps each session of the tone factory in a ReportingSession that passes every call straight
 * through, notes the direction of each offer the far end makes in the factory's lastOffer_, and
 * prints a line for every media failure and received digit before re-emitting it. directionName
 * gives the SDP word for a direction, used in those lines.
 */
#include "tests/e2e/sip_probe/probe_media.h"

#include "platform/sipua/sdp_direction.h"

namespace tavu::probe {

using sipua::MediaDirection;

QString directionName(MediaDirection direction) {
  switch (direction) {
    case MediaDirection::SendRecv: return QStringLiteral("sendrecv");
    case MediaDirection::SendOnly: return QStringLiteral("sendonly");
    case MediaDirection::RecvOnly: return QStringLiteral("recvonly");
    case MediaDirection::Inactive: return QStringLiteral("inactive");
  }
  // Reached only for a value outside the four enumerators; the report then shows an empty
  // direction.
  return {};
}

// Hands every step to the real session; notes the far end's offers on the way.
class ReportingSession final : public sipua::MediaSession {
 public:
  ReportingSession(std::unique_ptr<sipua::MediaSession> inner, ProbeMediaFactory &factory)
      : inner_(std::move(inner)), factory_(factory) {
    // Each report is printed before the signal is re-emitted, so the probe's line comes before
    // anything listeners of the wrapper do.
    QObject::connect(inner_.get(), &MediaSession::failed, this, [this](const QString &cause) {
      report(QStringLiteral("media failed: ") + cause);
      emit failed(cause);
    });
    QObject::connect(inner_.get(), &MediaSession::dtmfReceived, this, [this](QChar tone) {
      report(QStringLiteral("digit ") + tone);
      emit dtmfReceived(tone);
    });
  }

  QCoro::Task<QString> createOffer(MediaDirection direction) override { return inner_->createOffer(direction); }
  QCoro::Task<void> setRemoteAnswer(QString sdp, bool provisional) override {
    return inner_->setRemoteAnswer(std::move(sdp), provisional);
  }
  QCoro::Task<QString> answerOffer(QString sdp, MediaDirection localDirection) override {
    // One field in the factory, shared by every session, so the newest offer of any call
    // overwrites it; it is set before the inner session starts answering.
    factory_.lastOffer_ = sipua::sdpDirection(sdp.toUtf8());
    return inner_->answerOffer(std::move(sdp), localDirection);
  }
  void setMuted(bool muted) override { inner_->setMuted(muted); }
  void sendDtmf(QChar tone, int durationMs, int gapMs) override { inner_->sendDtmf(tone, durationMs, gapMs); }
  void close() override { inner_->close(); }

 private:
  std::unique_ptr<sipua::MediaSession> inner_;
  ProbeMediaFactory &factory_;
};

// Each session holds a reference back to this factory, so the factory must outlive every session
// it creates.
std::unique_ptr<sipua::MediaSession> ProbeMediaFactory::create(const sipua::MediaConfig &config) {
  return std::make_unique<ReportingSession>(tones_.create(config), *this);
}

}  // namespace tavu::probe
