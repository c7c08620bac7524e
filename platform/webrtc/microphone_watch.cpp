// GLib headers first: they use the word Qt defines as the signals keyword.
#include <gst/gst.h>

#include "platform/webrtc/microphone_watch.h"

#include "platform/webrtc/media_chains.h"

#include <QLoggingCategory>

#include <utility>

Q_DECLARE_LOGGING_CATEGORY(lcMedia)

namespace tavu::media {

namespace {

// How often a started microphone is looked at until its first buffer, and how long one that
// plays may take to send it before one whose streaming thread cannot be seen is started again
// (and one whose thread runs is noted as waiting for its device).
constexpr std::chrono::milliseconds kCheck{200};
constexpr std::chrono::milliseconds kGrace{1000};
constexpr int kMostRestarts = 3;

using Flag = std::shared_ptr<std::atomic<bool>>;

// A probe that reads the flag, which it shares.
gulong addFlagProbe(GstPad *pad, GstPadProbeType type, GstPadProbeCallback callback, const Flag &flag) {
  return gst_pad_add_probe(pad, type, callback, new Flag(flag), [](gpointer data) { delete static_cast<Flag *>(data); });
}

bool flagOf(gpointer data) { return static_cast<Flag *>(data)->get()->load(); }

enum class Streaming { Running, Stopped, Unknown };

// Whether the thread that pushes the element's buffers runs: it follows the element's pad into
// the bins that ghost it to the pad that owns the thread. Unknown where that pad has none.
Streaming streamingOf(GstElement *element) {
  GstPad *pad = gst_element_get_static_pad(element, "src");
  while (pad && GST_IS_GHOST_PAD(pad)) {
    GstPad *target = gst_ghost_pad_get_target(GST_GHOST_PAD(pad));
    gst_object_unref(pad);
    pad = target;
  }
  if (!pad) return Streaming::Unknown;
  GST_OBJECT_LOCK(pad);
  GstTask *task = GST_PAD_TASK(pad) ? GST_TASK(gst_object_ref(GST_PAD_TASK(pad))) : nullptr;
  GST_OBJECT_UNLOCK(pad);
  gst_object_unref(pad);
  if (!task) return Streaming::Unknown;
  const bool running = gst_task_get_state(task) == GST_TASK_STARTED;
  gst_object_unref(task);
  return running ? Streaming::Running : Streaming::Stopped;
}

}  // namespace

MicrophoneWatch::MicrophoneWatch(std::shared_ptr<Clock> clock, QObject *context)
    : clock_(std::move(clock)), context_(context) {}

MicrophoneWatch::~MicrophoneWatch() { stop(); }

void MicrophoneWatch::watch(GstElement *source, bool newDevice) {
  clock_->cancel(std::exchange(timer_, 0));
  unshield();
  source_ = source;
  if (newDevice) restarts_ = 0;
  if (!source_) return;
  auto flowing = std::make_shared<std::atomic<bool>>(false);
  flowing_ = flowing;
  GstPad *pad = gst_element_get_static_pad(source_, "src");
  if (!pad) return;  // a bin without a static pad: nothing to watch
  // The probe only notes the first buffer and removes itself.
  addFlagProbe(
      pad, GST_PAD_PROBE_TYPE_BUFFER,
      [](GstPad *, GstPadProbeInfo *, gpointer data) {
        static_cast<Flag *>(data)->get()->store(true);
        return GST_PAD_PROBE_REMOVE;
      },
      flowing);
  shielded_.reset(gst_pad_get_peer(pad));
  gst_object_unref(pad);
  if (shielded_) {
    shield_ = addFlagProbe(
        shielded_.get(), GST_PAD_PROBE_TYPE_EVENT_UPSTREAM,
        [](GstPad *, GstPadProbeInfo *info, gpointer data) {
          const bool reconfigure = GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info)) == GST_EVENT_RECONFIGURE;
          return reconfigure && !flagOf(data) ? GST_PAD_PROBE_DROP : GST_PAD_PROBE_OK;
        },
        flowing);
  }
  playingSince_.reset();
  waitNoted_ = false;
  timer_ = clock_->every(kCheck, context_, [this] { check(); });
}

void MicrophoneWatch::stop() {
  clock_->cancel(std::exchange(timer_, 0));
  unshield();
  source_ = nullptr;
}

void MicrophoneWatch::unshield() {
  if (shielded_ && shield_) gst_pad_remove_probe(shielded_.get(), shield_);
  shield_ = 0;
  shielded_.reset();
}

void MicrophoneWatch::check() {
  if (!source_ || !flowing_ || flowing_->load()) {
    clock_->cancel(std::exchange(timer_, 0));
    unshield();
    return;
  }
  // A device takes its time to open: its time starts only once it is playing.
  GstState state = GST_STATE_NULL;
  GstState pending = GST_STATE_VOID_PENDING;
  gst_element_get_state(source_, &state, &pending, 0);
  if (state != GST_STATE_PLAYING || pending != GST_STATE_VOID_PENDING) {
    playingSince_.reset();
    return;
  }
  const std::chrono::milliseconds now = clock_->elapsed();
  if (!playingSince_) playingSince_ = now;
  const bool graceOver = now - *playingSince_ >= kGrace;
  switch (streamingOf(source_)) {
    case Streaming::Running:
      // Waiting for its device: starting it again would only start that wait over.
      if (graceOver && !std::exchange(waitNoted_, true))
        qCInfo(lcMedia) << "the microphone is open but has sent nothing yet";
      return;
    case Streaming::Unknown:
      if (!graceOver) return;
      break;
    case Streaming::Stopped:
      break;  // it sends nothing until it is started again
  }
  clock_->cancel(std::exchange(timer_, 0));
  if (restarts_ >= kMostRestarts) {
    unshield();
    qCWarning(lcMedia) << "the microphone sends nothing";
    return;
  }
  ++restarts_;
  qCInfo(lcMedia) << "the microphone did not start; starting it again";
  gst_element_set_locked_state(source_, TRUE);  // out of the pipeline's hands until it is watched again
  gst_element_set_state(source_, GST_STATE_NULL);
  watch(source_, false);
  syncChain({source_});
}

}  // namespace tavu::media
