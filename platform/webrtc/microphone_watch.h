#pragma once
// The start-up of a call's microphone, from the moment it is linked until its first buffer.
//
// It shields the start: requests from downstream to negotiate again (a valve that opens,
// webrtcbin linking its transport) stop at the pad the microphone feeds until its first buffer.
// GStreamer 1.22's PulseAudio source takes such a request as already dealt with and clears its
// pad's pending negotiation, so one that arrives after the source started and before its
// streaming thread's first round takes the source's first negotiation away: the thread then finds
// its device buffer not set up and stops before any buffer, without an error. A source that has
// not negotiated yet negotiates with what is downstream anyway.
//
// It watches the start on the session's clock: a microphone that plays while the thread that
// pushes its buffers has stopped sends nothing until it is started again, and is (at most three
// times). One whose thread still runs is waiting for its device and is left to it; one whose
// thread cannot be seen is started again after a second of playing without a buffer.

#include "platform/timing/clock.h"
#include "platform/webrtc/gst_handle.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>

class QObject;
typedef struct _GstElement GstElement;
typedef struct _GstPad GstPad;

namespace tavu::media {

class MicrophoneWatch {
 public:
  // The checks run on the clock, bound to the context (the session).
  MicrophoneWatch(std::shared_ptr<Clock> clock, QObject *context);
  ~MicrophoneWatch();
  MicrophoneWatch(const MicrophoneWatch &) = delete;
  MicrophoneWatch &operator=(const MicrophoneWatch &) = delete;

  // Watches a source that is linked in its pipeline, before it is started (another device: its
  // restarts count from zero).
  void watch(GstElement *source, bool newDevice);
  void stop();
  // The watched source has given its first buffer.
  bool hasFlowed() const { return flowing_ && flowing_->load(); }
  // How often the device in use was started again.
  int restarts() const { return restarts_; }

 private:
  void check();
  void unshield();

  std::shared_ptr<Clock> clock_;
  QObject *context_;
  GstElement *source_ = nullptr;  // not owned: the pipeline holds it
  std::shared_ptr<std::atomic<bool>> flowing_;  // set by the source's first buffer
  GstHandle<GstPad> shielded_;  // the pad the source feeds, while it holds requests back
  unsigned long shield_ = 0;    // its probe
  Clock::TimerId timer_ = 0;
  std::optional<std::chrono::milliseconds> playingSince_;  // on the clock, once it played
  bool waitNoted_ = false;
  int restarts_ = 0;
};

}  // namespace tavu::media
