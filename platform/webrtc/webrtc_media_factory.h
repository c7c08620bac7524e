#pragma once
// Makes the webrtcbin media session of each call. The options let tests and benchmarks put
// test tones and analysing sinks in place of the sound card, and loopback-only peers in reach.

#include "platform/sipua/media_session.h"
#include "platform/timing/clock.h"

#include <chrono>
#include <functional>
#include <memory>

typedef struct _GstElement GstElement;

namespace tavu::media {

class AudioDevices;

struct WebRtcMediaOptions {
  // The microphone and the speaker of each call. Unset: the device chosen in `devices`, else
  // the system's default source and sink.
  std::function<GstElement *()> makeSource;
  std::function<GstElement *()> makeSink;
  AudioDevices *devices = nullptr;  // not owned; must outlive the sessions

  // ICE servers when the account gives none. Empty: host candidates only, which is what a
  // telephone system with its own media relay needs.
  QList<sipua::IceServer> defaultIceServers;
  // Bound on candidate gathering before the offer or answer is sent without trickle.
  std::chrono::milliseconds gatheringTimeout{2500};
  // Also offer 127.0.0.1, for peers that listen only on loopback (tests, local relays).
  bool addLoopbackAddress = false;
  // Jitter buffer of the received audio, in milliseconds.
  int jitterLatencyMs = 100;
  // Echo cancellation and noise suppression (webrtcdsp) where the element is installed.
  bool voiceProcessing = true;
  // How much audio the microphone and the speaker move at each wake-up of their threads (and of
  // the sound server's, and of the chain behind them): one Opus frame. Zero leaves the device
  // elements' own period (10 ms in GStreamer), which wakes everything twice as often.
  std::chrono::milliseconds devicePeriod{20};
  // The timers of the sessions (gathering bound, microphone check, tone pacing). Unset: the
  // system clock.
  std::shared_ptr<Clock> clock;
};

class WebRtcMediaFactory : public sipua::MediaFactory {
 public:
  explicit WebRtcMediaFactory(WebRtcMediaOptions options = {});
  std::unique_ptr<sipua::MediaSession> create(const sipua::MediaConfig &config) override;

  const WebRtcMediaOptions &options() const { return options_; }

 private:
  WebRtcMediaOptions options_;
};

// gst_init once per process; safe to call again.
void ensureGstreamer();

}  // namespace tavu::media
