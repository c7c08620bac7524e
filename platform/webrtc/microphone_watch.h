#pragma once
// The start-up check of a call's microphone. A live audio source can stop for good before its
// first buffer (GStreamer 1.22: its streaming thread finds its device buffer not set up yet and
// ends without an error). A started microphone is looked at on the session's clock until its
// first buffer; its time counts only once it is playing, and after a second of playing without
// a buffer it is started again (at most three times) when the thread that pushes its buffers
// has stopped. One whose thread still waits for its device is left to it.

#include "platform/timing/clock.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>

class QObject;
typedef struct _GstElement GstElement;

namespace tavu::media {

class MicrophoneWatch {
 public:
  // The checks run on the clock, bound to the context (the session).
  MicrophoneWatch(std::shared_ptr<Clock> clock, QObject *context);
  ~MicrophoneWatch();
  MicrophoneWatch(const MicrophoneWatch &) = delete;
  MicrophoneWatch &operator=(const MicrophoneWatch &) = delete;

  // Watches a source that was just started in its pipeline (another device: its restarts count
  // from zero).
  void watch(GstElement *source, bool newDevice);
  void stop();
  // The watched source has given its first buffer.
  bool hasFlowed() const { return flowing_ && flowing_->load(); }

 private:
  void check();

  std::shared_ptr<Clock> clock_;
  QObject *context_;
  GstElement *source_ = nullptr;  // not owned: the pipeline holds it
  std::shared_ptr<std::atomic<bool>> flowing_;  // set by the source's first buffer
  Clock::TimerId timer_ = 0;
  std::optional<std::chrono::milliseconds> playingSince_;  // on the clock, once it played
  bool waitNoted_ = false;
  int restarts_ = 0;
};

}  // namespace tavu::media
