// Smoke test through a real sound server: a private PulseAudio with a null sink and a null
// source, started and stopped by the test. Lists the devices, selects them, and plays a call's
// audio into the null sink, where its monitor hears the far end's tone. Skips when PulseAudio
// cannot run here.

// GLib headers first: they use the word Qt defines as the signals keyword.
#include <gst/gst.h>

#include "platform/webrtc/audio_devices.h"
#include "platform/webrtc/tests/call_pair.h"

#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace tavu::media;
using namespace tavu::media::testing;
using tavu::sipua::MediaDirection;

namespace {

const QString kSink = QStringLiteral("tavu_test_sink");
const QString kMic = QStringLiteral("tavu_test_mic");

// A private sound server in a temporary folder; stopped when the object goes, also on failure.
class PrivatePulse {
 public:
  QString start() {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    if (program.isEmpty()) return QStringLiteral("pulseaudio is not installed");
    if (!dir_.isValid()) return QStringLiteral("no temporary folder");
    socket_ = dir_.filePath(QStringLiteral("native"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), dir_.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_.path());
    process_.setProcessEnvironment(env);
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.start(program, {QStringLiteral("--daemonize=no"), QStringLiteral("-n"), QStringLiteral("--exit-idle-time=-1"),
                             QStringLiteral("--use-pid-file=no"), QStringLiteral("--disable-shm=yes"),
                             QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") + socket_,
                             QStringLiteral("--load=module-null-sink sink_name=%1 sink_properties=device.description=TavuTestSink").arg(kSink),
                             QStringLiteral("--load=module-null-source source_name=%1 description=TavuTestMic").arg(kMic)});
    if (!process_.waitForStarted(5000)) return QStringLiteral("pulseaudio did not start");
    for (int i = 0; i < 100 && !QFileInfo::exists(socket_); ++i) {
      if (process_.state() != QProcess::Running)
        return QStringLiteral("pulseaudio exited: ") + QString::fromLocal8Bit(process_.readAll()).trimmed();
      process_.waitForFinished(100);  // waits for the server to come up, at most 10 s in all
    }
    if (!QFileInfo::exists(socket_)) return QStringLiteral("pulseaudio opened no socket");
    qputenv("PULSE_SERVER", ("unix:" + socket_).toLocal8Bit());
    return {};
  }
  ~PrivatePulse() {
    qunsetenv("PULSE_SERVER");
    if (process_.state() != QProcess::NotRunning) {
      process_.terminate();
      if (!process_.waitForFinished(3000)) process_.kill();
      process_.waitForFinished(3000);
    }
  }

 private:
  QTemporaryDir dir_;
  QString socket_;
  QProcess process_;
};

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
