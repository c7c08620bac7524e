// Smoke test through a real sound server: a private PulseAudio with a null sink and a null
// source, started and stopped by the test. Lists the devices, selects them, and plays a call's
// audio into the null sink, where its monitor hears the far end's tone. Skips when PulseAudio
// cannot run here.

// GLib headers first: they use the word Qt defines as the signals keyword.
#include <gst/gst.h>

#include "platform/audio/testing/private_pulse.h"
#include "platform/webrtc/audio_devices.h"
#include "platform/webrtc/tests/call_pair.h"

#include <QSignalSpy>
#include <QTest>

using namespace tavu::media;
using namespace tavu::media::testing;
using tavu::platform::testing::PrivatePulse;
using tavu::sipua::MediaDirection;

namespace {

const QString kSink = PrivatePulse::kSink;
const QString kMic = PrivatePulse::kMic;

QList<AudioDevice> list(AudioDevices &devices) { return await(devices.enumerateDevices()); }

}  // namespace

class WebRtcPulseTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    const QString problem = pulse_.start();
    if (!problem.isEmpty()) QSKIP(qPrintable(QStringLiteral("no private PulseAudio: ") + problem));
  }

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
    CallEnd b(1000, [&](WebRtcMediaOptions &o) {
      o.makeSource = nullptr;
      o.makeSink = nullptr;
      o.devices = &devices;
    });
    // The sink's monitor is our ear on the speaker.
    ToneMeter speaker;
    GstElement *monitor = gst_pipeline_new(nullptr);
    GstElement *src = gst_element_factory_make("pulsesrc", nullptr);
    g_object_set(src, "device", qPrintable(kSink + QStringLiteral(".monitor")), nullptr);
    GstElement *convert = gst_element_factory_make("audioconvert", nullptr);
    GstElement *resample = gst_element_factory_make("audioresample", nullptr);
    GstElement *ear = speaker.element();
    gst_bin_add_many(GST_BIN(monitor), src, convert, resample, ear, nullptr);
    QVERIFY(gst_element_link_many(src, convert, resample, ear, nullptr));
    gst_element_set_state(monitor, GST_STATE_PLAYING);

    const QString offer = await(a.session->createOffer(MediaDirection::SendRecv));
    const QString answer = await(b.session->answerOffer(offer, MediaDirection::SendRecv));
    await(a.session->setRemoteAnswer(answer, false));
    QTRY_VERIFY_WITH_TIMEOUT(speaker.hears(a.tone), 15000);
    QVERIFY(b.failures.isEmpty());
    gst_element_set_state(monitor, GST_STATE_NULL);
    gst_object_unref(monitor);
  }

 private:
  PrivatePulse pulse_;
};

QTEST_GUILESS_MAIN(WebRtcPulseTest)
#include "webrtc_pulse_test.moc"
