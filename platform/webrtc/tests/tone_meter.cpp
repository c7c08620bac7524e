// GLib headers first: they use the word Qt defines as the signals keyword.
#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include "platform/webrtc/tests/tone_meter.h"


#include <cmath>

namespace tavu::media::testing {

namespace {
constexpr int kRate = 48000;
constexpr int kWindow = kRate / 5;  // 200 ms
}  // namespace

ToneMeter::ToneMeter() = default;

ToneMeter::~ToneMeter() {
  if (sink_) gst_object_unref(sink_);
}

GstElement *ToneMeter::element() {
  if (sink_) gst_object_unref(sink_);
  // A new sink is a new call: what the last one heard must not count as heard in this one
  // (until its first samples arrive, a loaded machine would otherwise "hear" the old tone).
  window_.clear();
  total_ = 0;
  sink_ = gst_element_factory_make("appsink", nullptr);
  GstCaps *caps = gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, "S16LE", "rate", G_TYPE_INT, kRate,
                                      "channels", G_TYPE_INT, 1, "layout", G_TYPE_STRING, "interleaved", nullptr);
  g_object_set(sink_, "caps", caps, "max-buffers", 400u, "drop", TRUE, "sync", TRUE, "emit-signals", FALSE, nullptr);
  gst_caps_unref(caps);
  // The meter keeps the reference it sinks; the pipeline takes one of its own.
  gst_object_ref_sink(sink_);
  return sink_;
}

void ToneMeter::poll() {
  if (!sink_) return;
  while (GstSample *sample = gst_app_sink_try_pull_sample(GST_APP_SINK(sink_), 0)) {
    GstBuffer *buffer = gst_sample_get_buffer(sample);
    GstMapInfo map;
    if (buffer && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
      const auto *samples = reinterpret_cast<const qint16 *>(map.data);
      const int n = int(map.size / 2);
      for (int i = 0; i < n; ++i) window_.append(samples[i]);
      total_ += n;
      gst_buffer_unmap(buffer, &map);
    }
    gst_sample_unref(sample);
  }
  if (window_.size() > kWindow) window_.remove(0, window_.size() - kWindow);
}

double ToneMeter::level() {
  poll();
  if (window_.size() < kWindow / 2) return 0;
  double sum = 0;
  for (qint16 s : window_) sum += double(s) * s;
  return std::sqrt(sum / window_.size()) / 32768.0;
}

std::optional<double> ToneMeter::frequency() {
  const double rms = level();
  if (rms < 0.01) return std::nullopt;
  // A crossing counts only where the wave swings from below -threshold to above it or back, so
  // the decoder's faint noise in a stretch of the window that still holds the silence before a
  // tone adds none: while a tone fills the window the estimate only rises towards it, and a
  // check never sees "heard" turn back to "not heard" on the way.
  const double threshold = rms * 32768.0 / 2;
  int swings = 0;
  int side = 0;  // -1 below, +1 above, 0 not yet past either
  for (qint16 s : window_) {
    const int now = s > threshold ? 1 : s < -threshold ? -1 : 0;
    if (now == 0 || now == side) continue;
    if (side != 0) ++swings;
    side = now;
  }
  return swings / 2.0 / (double(window_.size()) / kRate);
}

bool ToneMeter::hears(double hz, double tolerance) {
  const auto f = frequency();
  return f && std::abs(*f - hz) <= hz * tolerance;
}

QString ToneMeter::describe() {
  const double rms = level();
  int zeros = 0;
  for (qint16 s : window_) zeros += s == 0;
  const auto f = frequency();
  return QStringLiteral("level %1, %2 Hz, %3 of %4 samples zero, %5 seen")
      .arg(rms, 0, 'f', 4)
      .arg(f ? QString::number(*f, 'f', 0) : QStringLiteral("no"))
      .arg(zeros)
      .arg(window_.size())
      .arg(total_);
}

bool ToneMeter::silent() {
  poll();
  return window_.size() >= kWindow / 2 && level() < 0.003;
}

GstElement *toneSource(double hz) {
  GstElement *src = gst_element_factory_make("audiotestsrc", nullptr);
  g_object_set(src, "is-live", TRUE, "freq", hz, "volume", 0.3, nullptr);
  return src;
}

}  // namespace tavu::media::testing
