#pragma once
// The probe's call media: real WebRTC sessions that send the probe's tone and play into its ear,
// each wrapped so that the probe learns the audio direction of every offer the far end makes
// (a hold or a resume) and reports every telephone event it receives.

#include "platform/sipua/media_session.h"
#include "platform/webrtc/tests/tone_media_factory.h"

#include <QString>
#include <QTextStream>

#include <memory>

namespace tavu::probe {

// One line on stdout, flushed at once: the test script waits for these.
inline void report(const QString &line) { QTextStream(stdout) << QStringLiteral("probe: ") << line << Qt::endl; }

QString directionName(sipua::MediaDirection direction);

class ProbeMediaFactory final : public sipua::MediaFactory {
 public:
  explicit ProbeMediaFactory(double toneHz) : tones_(toneHz) {}
  std::unique_ptr<sipua::MediaSession> create(const sipua::MediaConfig &config) override;

  // The ear of the newest call.
  media::testing::ToneMeter &ear() { return tones_.ear; }
  // The direction of the far end's newest offer.
  sipua::MediaDirection lastOffer() const { return lastOffer_; }

 private:
  friend class ReportingSession;
  media::testing::ToneMediaFactory tones_;
  sipua::MediaDirection lastOffer_ = sipua::MediaDirection::SendRecv;
};

}  // namespace tavu::probe
