// Calls placed and ended one after another in one process, under GStreamer's leaks tracer: once
// every call has ended, none of their elements or pads is still alive. Test tones and ears, the
// echo canceller, and the default devices of a private PulseAudio server (skipped where it
// cannot run).

// GLib headers first: they use the word Qt defines as the signals keyword.
#include <gst/gst.h>

#include "platform/audio/testing/private_pulse.h"
#include "platform/webrtc/tests/call_pair.h"
#include "tests/suites/test_suite.h"

#include <QMap>
#include <QTest>

#include <memory>

using namespace tavu::media;
using namespace tavu::media::testing;
using tavu::platform::testing::PrivatePulse;
using tavu::sipua::MediaDirection;

namespace {

enum class Devices { TestTones, EchoCanceller, PulseAudio };

constexpr int kCalls = 4;

// The elements and pads made and not yet finalised since tracking began, counted by type, from
// the tracer's checkpoints (names only: the tracer's list of live objects hands out objects it
// holds no reference for).
class LiveCount {
 public:
  explicit LiveCount(GstTracer *leaks) : leaks_(leaks) { g_signal_emit_by_name(leaks_, "activity-start-tracking"); }
  ~LiveCount() { g_signal_emit_by_name(leaks_, "activity-stop-tracking"); }

  QMap<QString, int> elementsAndPads() {
    GstStructure *checkpoint = nullptr;
    g_signal_emit_by_name(leaks_, "activity-get-checkpoint", &checkpoint);
    if (checkpoint) {
      add(checkpoint, "objects-created-list", 1);
      add(checkpoint, "objects-removed-list", -1);
      gst_structure_free(checkpoint);
    }
    QMap<QString, int> out;
    for (auto it = live_.cbegin(); it != live_.cend(); ++it)
      if (it.value() != 0) out.insert(it.key(), it.value());
    return out;
  }

 private:
  void add(const GstStructure *checkpoint, const char *field, int sign) {
    const GValue *list = gst_structure_get_value(checkpoint, field);
    for (guint i = 0; list && i < gst_value_list_get_size(list); ++i) {
      const char *name = gst_structure_get_string(gst_value_get_structure(gst_value_list_get_value(list, i)), "type-name");
      const GType type = name ? g_type_from_name(name) : 0;
      if (type && (g_type_is_a(type, GST_TYPE_ELEMENT) || g_type_is_a(type, GST_TYPE_PAD)))
        live_[QString::fromUtf8(name)] += sign;
    }
  }

  GstTracer *leaks_;
  QMap<QString, int> live_;
};

QByteArray describe(const QMap<QString, int> &live) {
  QStringList parts;
  for (auto it = live.cbegin(); it != live.cend(); ++it) parts << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
  return parts.join(QStringLiteral(", ")).toUtf8();
}

}  // namespace

class WebRtcRepeatedCallsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // The tracer is chosen when GStreamer starts, which no call has made it do yet.
    qputenv("GST_TRACERS", "leaks");
    ensureGstreamer();
    GList *tracers = gst_tracing_get_active_tracers();
    for (GList *t = tracers; t; t = t->next)
      if (!leaks_ && g_str_equal(G_OBJECT_TYPE_NAME(t->data), "GstLeaksTracer")) leaks_ = GST_TRACER(gst_object_ref(t->data));
    g_list_free_full(tracers, gst_object_unref);
    if (!leaks_) QSKIP("GStreamer's leaks tracer is not installed");
    pulseProblem_ = pulse_.start();
  }

  void cleanupTestCase() {
    if (leaks_) gst_object_unref(leaks_);
  }

  void endedCallsLeaveNothingBehind_data() {
    QTest::addColumn<Devices>("devices");
    QTest::newRow("test tones and ears") << Devices::TestTones;
    QTest::newRow("with the echo canceller") << Devices::EchoCanceller;
    QTest::newRow("PulseAudio's default devices") << Devices::PulseAudio;
  }
  void endedCallsLeaveNothingBehind() {
    QFETCH(Devices, devices);
    if (devices == Devices::PulseAudio && !pulseProblem_.isEmpty())
      QSKIP(qPrintable(QStringLiteral("no private PulseAudio: ") + pulseProblem_));
    if (devices == Devices::EchoCanceller) {
      GstElementFactory *dsp = gst_element_factory_find("webrtcdsp");
      if (!dsp) QSKIP("the echo canceller is not installed");
      gst_object_unref(dsp);
    }
    const auto adjust = [devices](WebRtcMediaOptions &o) {
      if (devices == Devices::EchoCanceller) o.voiceProcessing = true;
      if (devices == Devices::PulseAudio) o.makeSource = o.makeSink = nullptr;
    };
    LiveCount live(leaks_);
    for (int i = 0; i < kCalls; ++i) {
      auto a = std::make_unique<CallEnd>(440, adjust);
      auto b = std::make_unique<CallEnd>(1000, adjust);
      const QString offer = await(a->session->createOffer(MediaDirection::SendRecv));
      const QString answer = await(b->session->answerOffer(offer, MediaDirection::SendRecv));
      await(a->session->setRemoteAnswer(answer, false));
      // A call that carried audio both ways: every element has run and posted what it posts.
      QTRY_VERIFY_WITH_TIMEOUT(a->session->isPlaying() && b->session->isPlaying(), 10000);
      if (devices != Devices::PulseAudio) QTRY_VERIFY_WITH_TIMEOUT(a->ear.hears(b->tone) && b->ear.hears(a->tone), 10000);
      QVERIFY(a->failures.isEmpty() && b->failures.isEmpty());
      a.reset();
      b.reset();
    }
    // Streaming threads and the DTLS agent let go of their last references shortly after.
    QMap<QString, int> left;
    QTRY_VERIFY2_WITH_TIMEOUT((left = live.elementsAndPads()).isEmpty(), describe(left).constData(), 5000);
  }

 private:
  GstTracer *leaks_ = nullptr;
  PrivatePulse pulse_;
  QString pulseProblem_;
};

TAVU_TEST_GUILESS_MAIN(WebRtcRepeatedCallsTest)
#include "webrtc_repeated_calls_test.moc"
