// GLib headers first: they use the word Qt defines as the signals keyword.
#include <gst/gst.h>

#include "platform/webrtc/dtmf_sender.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcMedia)

namespace tavu::media {

// Upper-casing first lets 'b' map like 'B' (13). A non-Latin-1 character becomes 0 and falls
// through to -1.
int eventOf(QChar tone) {
  const char c = tone.toUpper().toLatin1();
  if (c >= '0' && c <= '9') return c - '0';
  if (c == '*') return 10;
  if (c == '#') return 11;
  if (c >= 'A' && c <= 'D') return 12 + (c - 'A');
  return -1;
}

// This is the inverse of eventOf over 0..15, so 11 gives '#'; out-of-range events give a null
// QChar.
QChar toneOf(int event) {
  static const char tones[] = "0123456789*#ABCD";
  return event >= 0 && event < 16 ? QChar::fromLatin1(tones[event]) : QChar();
}

DtmfSender::DtmfSender(std::shared_ptr<Clock> clock, QObject *context) : clock_(std::move(clock)), context_(context) {}

void DtmfSender::setReady(bool ready) {
  ready_ = ready;
  next();
}

// An invalid tone is refused even after stop(). A valid one is then reported as accepted but
// discarded. Durations are raised to at least 40 ms and negative gaps to 0.
bool DtmfSender::enqueue(QChar tone, int durationMs, int gapMs) {
  const int event = eventOf(tone);
  if (event < 0) return false;
  if (stopped_) return true;
  queue_.enqueue({event, qMax(40, durationMs), qMax(0, gapMs)});
  next();
  return true;
}

void DtmfSender::stop() {
  stopped_ = true;
  queue_.clear();
}

// Digits play one at a time. playing_ stays set through the tone and its gap, so calls made in the
// meantime only add to the queue; the gap timer clears it and starts the next digit.
void DtmfSender::next() {
  if (stopped_ || !ready_ || playing_ || queue_.isEmpty()) return;
  if (!source_) {
    qCWarning(lcMedia) << "the far end takes no telephone events; dropping" << queue_.size() << "tones";
    queue_.clear();
    return;
  }
  const Digit d = queue_.dequeue();
  playing_ = true;
  send(d.event, true);
  clock_->after(std::chrono::milliseconds(d.durationMs), context_, [this, d] {
    // After stop() no end event is sent and playing_ stays set, so next() does nothing from then
    // on.
    if (stopped_) return;
    send(d.event, false);
    clock_->after(std::chrono::milliseconds(d.gapMs), context_, [this] {
      playing_ = false;
      next();
    });
  });
}

// The start event carries the code and volume 10; the end event carries only start=FALSE. Both are
// pushed into the event source as upstream custom events through its src pad.
void DtmfSender::send(int event, bool start) {
  GstStructure *s = start ? gst_structure_new("dtmf-event", "type", G_TYPE_INT, 1, "number", G_TYPE_INT, event, "volume",
                                              G_TYPE_INT, 10, "start", G_TYPE_BOOLEAN, TRUE, nullptr)
                          : gst_structure_new("dtmf-event", "type", G_TYPE_INT, 1, "start", G_TYPE_BOOLEAN, FALSE, nullptr);
  GstPad *pad = gst_element_get_static_pad(source_, "src");
  gst_pad_send_event(pad, gst_event_new_custom(GST_EVENT_CUSTOM_UPSTREAM, s));
  gst_object_unref(pad);
}

}  // namespace tavu::media
