// GLib headers first: they use the word Qt defines as the signals keyword.
#include <gst/gst.h>

#include "platform/webrtc/webrtc_media_factory.h"

#include "platform/webrtc/media_warm_up.h"
#include "platform/webrtc/webrtc_media_session.h"


#include <mutex>

namespace tavu::media {

void ensureGstreamer() {
  static std::once_flag once;
  std::call_once(once, [] { gst_init(nullptr, nullptr); });
}

WebRtcMediaFactory::WebRtcMediaFactory(WebRtcMediaOptions options) : options_(std::move(options)) {
  ensureGstreamer();
  warmUpMedia();
}

std::unique_ptr<sipua::MediaSession> WebRtcMediaFactory::create(const sipua::MediaConfig &config) {
  return std::make_unique<WebRtcMediaSession>(options_, config);
}

}  // namespace tavu::media
