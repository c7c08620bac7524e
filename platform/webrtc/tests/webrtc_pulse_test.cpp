// Smoke test through a real sound server: a private PulseAudio with null sinks and sources,
// started and stopped by the test. Lists the devices, selects them, and plays a call's audio
// into a null sink, where its monitor hears the far end's tone; switches the microphone and the
// speaker while a call runs, and away from a microphone or a speaker unplugged during it and
// back. Skips when PulseAudio cannot run here.

// GLib headers first: they use the word Qt defines as the signals keyword.
#include <gst/gst.h>

#include "platform/audio/testing/private_pulse.h"
#include "platform/webrtc/audio_devices.h"
#include "platform/webrtc/tests/call_pair.h"
#include "platform/webrtc/webrtc_media_factory.h"
#include "tests/suites/test_suite.h"

#include <QSignalSpy>
#include <QTest>

#include <map>
#include <memory>
#include <utility>
#include <vector>

using namespace tavu::media;
using namespace tavu::media::testing;
using tavu::platform::testing::PrivatePulse;
using tavu::sipua::MediaDirection;

namespace {

// The options of a call end that uses the chosen devices instead of test tones and ears.
std::function<void(WebRtcMediaOptions &)> onDevices(AudioDevices &devices) {
  return [&devices](WebRtcMediaOptions &o) {
    o.makeSource = nullptr;
    o.makeSink = nullptr;
    o.devices = &devices;
  };
}

const QString kSink = PrivatePulse::kSink;  // the server's default speaker
const QString kSink2 = QStringLiteral("tavu_test_sink2");
const QString kMic = PrivatePulse::kMic;
// Microphones that hear the tones the test plays into their feed sinks (600 and 850 Hz); the
// first is the default.
const QString kToneMic1 = QStringLiteral("tavu_tone_mic1");
const QString kToneMic2 = QStringLiteral("tavu_tone_mic2");
const QString kFeed1 = QStringLiteral("tavu_feed1");
const QString kFeed2 = QStringLiteral("tavu_feed2");

QList<AudioDevice> list(AudioDevices &devices) { return await(devices.enumerateDevices()); }

// A pipeline of the test on the private server: a tone played into a sink, or an ear on a
// source (a sink's monitor hears what the sink plays). Stopped when the object goes.
class ServerPipe {
 public:
  static std::unique_ptr<ServerPipe> tone(const QString &sink, double hz) {
    auto p = std::make_unique<ServerPipe>();
    GstElement *src = toneSource(hz);
    GstElement *out = gst_element_factory_make("pulsesink", nullptr);
    g_object_set(out, "device", qPrintable(sink), nullptr);
    p->start({src, gst_element_factory_make("audioconvert", nullptr), out});
    return p;
  }
  static std::unique_ptr<ServerPipe> ear(const QString &source) {
    auto p = std::make_unique<ServerPipe>();
    GstElement *src = gst_element_factory_make("pulsesrc", nullptr);
    g_object_set(src, "device", qPrintable(source), nullptr);
    p->start({src, gst_element_factory_make("audioconvert", nullptr), gst_element_factory_make("audioresample", nullptr),
              p->meter.element()});
    return p;
  }
  ~ServerPipe() {
    if (!pipeline_) return;
    gst_element_set_state(pipeline_, GST_STATE_NULL);
    gst_object_unref(pipeline_);
  }
  ToneMeter meter;

 private:
  void start(std::initializer_list<GstElement *> chain) {
    pipeline_ = gst_pipeline_new(nullptr);
    GstElement *prev = nullptr;
    for (GstElement *e : chain) {
      gst_bin_add(GST_BIN(pipeline_), e);
      if (prev) QVERIFY(gst_element_link(prev, e));
      prev = e;
    }
    gst_element_set_state(pipeline_, GST_STATE_PLAYING);
  }
  GstElement *pipeline_ = nullptr;
};

void connectCall(CallEnd &a, CallEnd &b) {
  const QString offer = await(a.session->createOffer(MediaDirection::SendRecv));
  const QString answer = await(b.session->answerOffer(offer, MediaDirection::SendRecv));
  await(a.session->setRemoteAnswer(answer, false));
}

}  // namespace

class WebRtcPulseTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    const QString problem = pulse_.start();
    if (!problem.isEmpty()) QSKIP(qPrintable(QStringLiteral("no private PulseAudio: ") + problem));
    const QString loadProblem = addSwitchDevices();
    QVERIFY2(loadProblem.isEmpty(), qPrintable(loadProblem));
    // The feeds play throughout: a null sink whose stream has just ended hands the next one's
    // audio to its monitor only after about two seconds.
    ensureGstreamer();
    feeds_.push_back(ServerPipe::tone(kFeed1, 600));
    feeds_.push_back(ServerPipe::tone(kFeed2, 850));
  }
  void cleanupTestCase() { feeds_.clear(); }

  void listsTheServersDevicesWithStableIds() {
    AudioDevices devices;
    const QList<AudioDevice> first = list(devices);
    QVERIFY(first.contains(AudioDevice{kSink, QStringLiteral("audiooutput"), QStringLiteral("TavuTestSink")}));
    QVERIFY(first.contains(AudioDevice{kMic, QStringLiteral("audioinput"), QStringLiteral("TavuTestMic")}));
    for (const AudioDevice &d : first) QVERIFY2(!d.id.endsWith(QLatin1String(".monitor")), qPrintable(d.id));
    AudioDevices again;
    QCOMPARE(list(again), first);
  }

  void selectsAndFallsBackToTheDefault() {
    AudioDevices devices;
    list(devices);
    QSignalSpy outputs(&devices, &AudioDevices::outputChanged);
    await(devices.selectAudioOutput(kSink));
    await(devices.selectAudioInput(kMic));
    QCOMPARE(devices.selectedOutput(), kSink);
    QCOMPARE(devices.selectedInput(), kMic);
    QCOMPARE(outputs.count(), 1);
    await(devices.selectAudioOutput(QStringLiteral("default")));
    QCOMPARE(devices.selectedOutput(), QString());
    QCOMPARE(outputs.count(), 2);
    bool refused = false;
    try {
      await(devices.selectAudioOutput(QStringLiteral("no_such_sink")));
    } catch (const AudioDeviceError &) {
      refused = true;
    }
    QVERIFY(refused);
    QCOMPARE(devices.selectedOutput(), QString());
  }

  void callAudioReachesTheChosenSpeaker() {
    AudioDevices devices;
    list(devices);
    await(devices.selectAudioOutput(kSink));
    await(devices.selectAudioInput(kMic));
    CallEnd a(440);
    CallEnd b(1000, onDevices(devices));
    // The sink's monitor is our ear on the speaker.
    const auto speaker = ServerPipe::ear(kSink + QStringLiteral(".monitor"));
    connectCall(a, b);
    QTRY_VERIFY_WITH_TIMEOUT(speaker->meter.hears(a.tone), kFlowTimeout);
    QVERIFY(b.failures.isEmpty());
  }

  // A call's microphone on the sound server sends from its first start, at either end of the
  // call, the system default (a bin that opens the device inside) or a chosen one: the far end
  // hears it without the microphone being started again.
  void theMicrophoneSendsFromItsFirstStart_data() {
    QTest::addColumn<bool>("caller");
    QTest::addColumn<QString>("microphone");
    QTest::newRow("the caller's default microphone") << true << QString();
    QTest::newRow("the callee's default microphone") << false << QString();
    QTest::newRow("the caller's chosen microphone") << true << kToneMic1;
    QTest::newRow("the callee's chosen microphone") << false << kToneMic1;
  }
  void theMicrophoneSendsFromItsFirstStart() {
    QFETCH(bool, caller);
    QFETCH(QString, microphone);
    AudioDevices devices;
    list(devices);
    if (!microphone.isEmpty()) await(devices.selectAudioInput(microphone));
    CallEnd far(440);
    CallEnd near(1000, onDevices(devices));
    if (caller)
      connectCall(near, far);
    else
      connectCall(far, near);
    QTRY_VERIFY2_WITH_TIMEOUT(far.ear.hears(600), qPrintable(far.ear.describe()), kFlowTimeout);
    QCOMPARE(near.session->microphoneRestarts(), 0);
    QVERIFY(far.failures.isEmpty() && near.failures.isEmpty());
  }

  // The devices chosen during a call take over at once, without a new offer: the far end hears
  // the new microphone, the new speaker plays the far end, and the old speaker goes quiet.
  void switchesDevicesDuringTheCall() {
    AudioDevices devices;
    list(devices);
    await(devices.selectAudioInput(kToneMic2));
    await(devices.selectAudioOutput(kSink2));
    std::map<QString, std::unique_ptr<ServerPipe>> speakers;
    for (const QString &sink : {kSink, kSink2}) speakers[sink] = ServerPipe::ear(sink + QStringLiteral(".monitor"));
    CallEnd a(440);
    CallEnd b(1000, onDevices(devices));
    connectCall(a, b);
    QTRY_VERIFY_WITH_TIMEOUT(a.ear.hears(850), kFlowTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(speakers[kSink2]->meter.hears(a.tone), kFlowTimeout);

    // Each step changes what is heard, so that a switch that did not happen fails it.
    struct Step {
      const char *what;
      bool input;
      QString id;
      double heardHz;   // input steps: the tone the far end hears next
      QString speaker;  // output steps: the sink that plays the far end next; the other goes quiet
    };
    const Step steps[] = {
        {"the first tone microphone", true, kToneMic1, 600, {}},
        {"the first speaker", false, kSink, 0, kSink},
        {"the second tone microphone", true, kToneMic2, 850, {}},
        {"the system default microphone", true, QString(), 600, {}},
        {"the second speaker", false, kSink2, 0, kSink2},
        {"the system default speaker", false, QStringLiteral("default"), 0, kSink},
    };
    for (const Step &step : steps) {
      if (step.input) {
        await(devices.selectAudioInput(step.id));
        QTRY_VERIFY2_WITH_TIMEOUT(a.ear.hears(step.heardHz), step.what, kFlowTimeout);
      } else {
        await(devices.selectAudioOutput(step.id));
        const QString quiet = step.speaker == kSink ? kSink2 : kSink;
        QTRY_VERIFY2_WITH_TIMEOUT(speakers[step.speaker]->meter.hears(a.tone), step.what, kFlowTimeout);
        QTRY_VERIFY2_WITH_TIMEOUT(speakers[quiet]->meter.silent(), step.what, kFlowTimeout);
      }
    }
    QVERIFY(a.failures.isEmpty());
    QVERIFY(b.failures.isEmpty());
  }

  // The chosen microphone unplugged during a call: the call goes on with the system default
  // (the server ends the stream, as sound systems without stream rescue do), the choice stays,
  // and the call takes the microphone again when it is plugged back in.
  void aMicrophoneThatGoesAwayGivesWayToTheDefaultUntilItIsBack() {
    AudioDevices devices;
    list(devices);
    await(devices.selectAudioInput(kToneMic2));
    CallEnd a(440);
    CallEnd b(1000, onDevices(devices));
    connectCall(a, b);
    QTRY_VERIFY_WITH_TIMEOUT(a.ear.hears(850), kFlowTimeout);

    QCOMPARE(unplugToneMic2(), QString());
    QTRY_VERIFY_WITH_TIMEOUT(a.ear.hears(600), kFlowTimeout);
    QCOMPARE(devices.selectedInput(), kToneMic2);
    QVERIFY(b.failures.isEmpty());

    QCOMPARE(plugToneMic2(), QString());
    QTRY_VERIFY_WITH_TIMEOUT(a.ear.hears(850), kFlowTimeout);
    QVERIFY(a.failures.isEmpty());
    QVERIFY(b.failures.isEmpty());
  }

  // The chosen speaker unplugged during a call: the server ends its stream, and the call plays
  // on the system default instead of ending, then on the chosen speaker again once it is back.
  void aSpeakerThatGoesAwayGivesWayToTheDefaultUntilItIsBack() {
    AudioDevices devices;
    list(devices);
    await(devices.selectAudioOutput(kSink2));
    const auto speaker1 = ServerPipe::ear(kSink + QStringLiteral(".monitor"));
    CallEnd a(440);
    CallEnd b(1000, onDevices(devices));
    connectCall(a, b);
    {
      const auto speaker2 = ServerPipe::ear(kSink2 + QStringLiteral(".monitor"));
      QTRY_VERIFY_WITH_TIMEOUT(speaker2->meter.hears(a.tone), kFlowTimeout);
      QTRY_VERIFY_WITH_TIMEOUT(speaker1->meter.silent(), kFlowTimeout);
    }

    QCOMPARE(unplugSink2(), QString());
    QTRY_VERIFY_WITH_TIMEOUT(speaker1->meter.hears(a.tone), kFlowTimeout);
    QCOMPARE(devices.selectedOutput(), kSink2);
    QVERIFY(b.failures.isEmpty());

    QCOMPARE(plugSink2(), QString());
    const auto speaker2 = ServerPipe::ear(kSink2 + QStringLiteral(".monitor"));
    QTRY_VERIFY_WITH_TIMEOUT(speaker2->meter.hears(a.tone), kFlowTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(speaker1->meter.silent(), kFlowTimeout);
    QVERIFY(a.failures.isEmpty());
    QVERIFY(b.failures.isEmpty());
  }

 private:
  // A second speaker and two microphones that carry a tone the test plays into their feeds.
  QString addSwitchDevices() {
    const QList<std::pair<const char *, QString>> modules = {
        {"module-null-sink", QStringLiteral("sink_name=%1").arg(kFeed1)},
        {"module-null-sink", QStringLiteral("sink_name=%1").arg(kFeed2)},
        {"module-remap-source", QStringLiteral("source_name=%1 master=%2.monitor "
                                               "source_properties=device.description=TavuToneMic1").arg(kToneMic1, kFeed1)},
    };
    for (const auto &[module, arguments] : modules)
      if (QString problem = pulse_.load(QString::fromLatin1(module), arguments); !problem.isEmpty()) return problem;
    if (QString problem = plugToneMic2(); !problem.isEmpty()) return problem;
    if (QString problem = plugSink2(); !problem.isEmpty()) return problem;
    return pulse_.setDefaults(kSink, kToneMic1);
  }
  // The second tone microphone comes and goes as a device that is plugged in and out.
  QString plugToneMic2() {
    return pulse_.load(QStringLiteral("module-remap-source"),
                       QStringLiteral("source_name=%1 master=%2.monitor source_properties=device.description=TavuToneMic2")
                           .arg(kToneMic2, kFeed2),
                       &toneMic2Module_);
  }
  QString unplugToneMic2() { return pulse_.unload(toneMic2Module_); }
  // So does the second speaker.
  QString plugSink2() {
    return pulse_.load(QStringLiteral("module-null-sink"),
                       QStringLiteral("sink_name=%1 sink_properties=device.description=TavuTestSink2").arg(kSink2),
                       &sink2Module_);
  }
  QString unplugSink2() { return pulse_.unload(sink2Module_); }

  PrivatePulse pulse_;
  std::vector<std::unique_ptr<ServerPipe>> feeds_;  // the tone microphones' tones
  int toneMic2Module_ = -1;
  int sink2Module_ = -1;
};

TAVU_TEST_GUILESS_MAIN(WebRtcPulseTest)
#include "webrtc_pulse_test.moc"
