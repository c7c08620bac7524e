#include "core/sip/user_agent_factory.h"

#include "core/sip/call_media_devices.h"
#include "core/sip/sip_service.h"

#if TAVU_HAVE_WEBRTC
#include "platform/sipua/ws_user_agent.h"
#include "platform/webrtc/webrtc_media_factory.h"
#endif

namespace tavu {

#if TAVU_HAVE_WEBRTC

sipua::UserAgentFactory defaultUserAgentFactory(std::shared_ptr<Clock> clock) {
  media::ensureGstreamer();
  // One media factory for the whole process: agents keep a reference to it, and an agent may
  // outlive the engine that made it by a few event-loop turns. Its calls take the run's chosen
  // microphone and speaker, and switch when the choice changes.
  static auto *media = [] {
    media::WebRtcMediaOptions options;
    options.devices = &callMediaDevices();
    return new media::WebRtcMediaFactory(options);
  }();
  return [clock]() -> std::unique_ptr<sipua::UserAgent> { return std::make_unique<sipua::WsUserAgent>(*media, clock); };
}

#else

sipua::UserAgentFactory defaultUserAgentFactory(std::shared_ptr<Clock>) {
  return []() -> std::unique_ptr<sipua::UserAgent> {
    qCWarning(lcSip) << "no call media is built into this program: the lines stay unconnected";
    return nullptr;
  };
}

#endif

}  // namespace tavu
