#pragma once
// The call media of one test line on the real stack: every call sends this line's tone and
// plays into this line's ear, and the factory keeps each session and the digits it heard, so a
// test behind a real user agent can see what the media did.

#include "platform/webrtc/tests/tone_meter.h"
#include "platform/webrtc/webrtc_media_factory.h"
#include "platform/webrtc/webrtc_media_session.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

namespace tavu::media::testing {

class ToneMediaFactory final : public sipua::MediaFactory {
 public:
  explicit ToneMediaFactory(double toneHz, const std::function<void(WebRtcMediaOptions &)> &adjust = {});
  ToneMediaFactory(const ToneMediaFactory &) = delete;
  ToneMediaFactory &operator=(const ToneMediaFactory &) = delete;

  std::unique_ptr<sipua::MediaSession> create(const sipua::MediaConfig &config) override;

  const double tone;
  // The ear follows the newest call (one sink per meter).
  ToneMeter ear;
  QString digits;        // telephone events heard by any call of this line, in order
  QStringList failures;  // causes of media failures after set-up
  QList<sipua::MediaConfig> configs;
  // The newest session; null once its call is gone.
  WebRtcMediaSession *last() const { return sessions_.isEmpty() ? nullptr : sessions_.back().data(); }
  int created() const { return int(sessions_.size()); }

 private:
  WebRtcMediaOptions options_;
  QList<QPointer<WebRtcMediaSession>> sessions_;
};

}  // namespace tavu::media::testing
