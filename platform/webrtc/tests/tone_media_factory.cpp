/*
 * Builds each call's WebRtcMediaSession from this line's test options, keeping its config, the
 * digits and failures it reports, and a weak pointer to it.
 */
#include "platform/webrtc/tests/tone_media_factory.h"

#include "platform/webrtc/tests/call_pair.h"

namespace tavu::media::testing {

ToneMediaFactory::ToneMediaFactory(double toneHz, const std::function<void(WebRtcMediaOptions &)> &adjust)
    : tone(toneHz) {
  ensureGstreamer();
  // adjust runs last, so it can override any test option.
  options_ = testOptions(toneHz, &ear);
  if (adjust) adjust(options_);
}

std::unique_ptr<sipua::MediaSession> ToneMediaFactory::create(const sipua::MediaConfig &config) {
  configs << config;
  auto session = std::make_unique<WebRtcMediaSession>(options_, config);
  recordEvents(*session, digits, failures);
  sessions_ << QPointer<WebRtcMediaSession>(session.get());
  return session;
}

}  // namespace tavu::media::testing
