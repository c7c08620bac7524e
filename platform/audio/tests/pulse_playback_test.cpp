// Smoke test of playback through a real sound server: the program's own sounds, played by
// MediaAudioPlayer into the null sink of a private PulseAudio, whose monitor records what the
// speaker would have played. Skips when PulseAudio cannot run here.

#include "platform/audio/media_audio_player.h"
#include "platform/audio/testing/private_pulse.h"

#include <QAudioDecoder>
#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <cstdlib>
#include <optional>
#include <cstring>

using tavu::platform::MediaAudioPlayer;
using tavu::platform::testing::PrivatePulse;
using std::chrono::milliseconds;

namespace {

constexpr int kRate = 48000;
// Quieter than about -50 dBFS counts as silence.
constexpr int kSilence = 100;
// How much longer the heard sound may seem than the file's: the recorder's granularity.
constexpr milliseconds kSlack{25};
// How much of it may be missing: on a loaded machine the recording loses up to about 40 ms now
// and then.
constexpr milliseconds kDropout{50};

// Records the null sink's monitor as 16-bit mono samples at 48 kHz.
class MonitorRecorder {
 public:
  QString start(const PrivatePulse &pulse) {
    process_.setProcessEnvironment(pulse.clientEnvironment());
    QObject::connect(&process_, &QProcess::readyReadStandardOutput, &process_,
                     [this] { pcm_ += process_.readAllStandardOutput(); });
    process_.start(QStringLiteral("parec"),
                   {QStringLiteral("--device=") + PrivatePulse::kSink + QStringLiteral(".monitor"), QStringLiteral("--raw"),
                    QStringLiteral("--format=s16le"), QStringLiteral("--rate=%1").arg(kRate),
                    QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=200")});
    if (!process_.waitForStarted(5000)) return QStringLiteral("parec did not start");
    return {};
  }
  ~MonitorRecorder() {
    process_.kill();
    process_.waitForFinished(3000);
  }

  qsizetype samples() const { return pcm_.size() / 2; }
  int sample(qsizetype i) const {
    qint16 value;
    std::memcpy(&value, pcm_.constData() + 2 * i, 2);
    return value;
  }
  // The first and last sample louder than silence, from `from` on; -1 when all is silent.
  std::pair<qsizetype, qsizetype> soundFrom(qsizetype from) const {
    qsizetype first = -1, last = -1;
    for (qsizetype i = from; i < samples(); ++i) {
      if (std::abs(sample(i)) <= kSilence) continue;
      if (first < 0) first = i;
      last = i;
    }
    return {first, last};
  }

 private:
  QProcess process_;
  QByteArray pcm_;
};

milliseconds asTime(qsizetype samples) { return milliseconds(samples * 1000 / kRate); }

// How long the file's own sound lasts from its first to its last sample louder than silence,
// decoded apart from the player; nothing when it cannot be decoded.
std::optional<milliseconds> audibleSpan(const QString &file) {
  QAudioDecoder decoder;
  QAudioFormat format;
  format.setSampleRate(kRate);
  format.setChannelCount(1);
  format.setSampleFormat(QAudioFormat::Int16);
  decoder.setAudioFormat(format);
  decoder.setSource(QUrl::fromLocalFile(file));
  qsizetype at = 0, first = -1, last = -1;
  bool done = false, broken = false;
  QObject::connect(&decoder, &QAudioDecoder::bufferReady, &decoder, [&] {
    const QAudioBuffer buffer = decoder.read();
    const qint16 *data = buffer.constData<qint16>();
    for (qsizetype i = 0; i < buffer.sampleCount(); ++i, ++at) {
      if (std::abs(data[i]) <= kSilence) continue;
      if (first < 0) first = at;
      last = at;
    }
  });
  QObject::connect(&decoder, &QAudioDecoder::finished, &decoder, [&] { done = true; });
  QObject::connect(&decoder, qOverload<QAudioDecoder::Error>(&QAudioDecoder::error), &decoder, [&] { broken = true; });
  decoder.start();
  if (!QTest::qWaitFor([&] { return done || broken; }, 20000) || broken || first < 0) return std::nullopt;
  return asTime(last - first);
}

}  // namespace

class PulsePlaybackTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    const QString problem = pulse_.start();
    if (!problem.isEmpty()) QSKIP(qPrintable(QStringLiteral("no private PulseAudio: ") + problem));
  }

  void playsIntoTheSpeaker_data() {
    QTest::addColumn<QString>("asset");
    QTest::newRow("in-call cue (wav)") << QStringLiteral("tavu_call_failed.wav");
    QTest::newRow("ringtone (AAC)") << QStringLiteral("system_ringtone_default.m4a");
  }
  void playsIntoTheSpeaker() {
    QFETCH(QString, asset);
    const QString file = QDir(qEnvironmentVariable("TAVU_SOURCE_DIR")).filePath(QStringLiteral("assets/sounds/") + asset);
    QVERIFY2(QFile::exists(file), qPrintable(file));
    const std::optional<milliseconds> inFile = audibleSpan(file);
    QVERIFY2(inFile, "the file cannot be decoded");

    MonitorRecorder speaker;
    const QString problem = speaker.start(pulse_);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    // The recorder runs before anything plays: what it has so far is the silence before the sound.
    QTRY_VERIFY_WITH_TIMEOUT(speaker.samples() > kRate / 20, 10000);

    MediaAudioPlayer player;
    QSignalSpy loaded(&player, &MediaAudioPlayer::loaded);
    QSignalSpy failed(&player, &MediaAudioPlayer::failed);
    QSignalSpy completed(&player, &MediaAudioPlayer::completed);
    player.setSource(file);
    QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty() || !failed.isEmpty(), 10000);
    QVERIFY2(failed.isEmpty(), qPrintable(failed.value(0).value(0).toString()));
    QTRY_VERIFY_WITH_TIMEOUT(player.duration() > milliseconds(0), 5000);
    const milliseconds duration = player.duration();

    const qsizetype before = speaker.samples();
    QCOMPARE(speaker.soundFrom(0).first, qsizetype(-1));
    player.play();
    QTRY_VERIFY_WITH_TIMEOUT(!completed.isEmpty() || !failed.isEmpty(), int(duration.count()) + 10000);
    QVERIFY2(failed.isEmpty(), qPrintable(failed.value(0).value(0).toString()));
    QCOMPARE(completed.size(), 1);
    QVERIFY(!player.isPlaying());

    // Wait until the speaker has been silent for a while after the sound, then measure it.
    QTRY_VERIFY_WITH_TIMEOUT(speaker.soundFrom(before).first >= 0 &&
                                 speaker.samples() - speaker.soundFrom(before).second > kRate / 5,
                             10000);
    const auto [first, last] = speaker.soundFrom(before);
    const milliseconds heard = asTime(last - first);
    // The sink heard the file's whole sound, once, and no longer than the reported duration. The
    // media stack ends the sound server's stream without waiting for the last 40 to 90 ms it
    // holds; the cues end in silence so that only silence is lost.
    QVERIFY2(heard >= *inFile - kDropout && heard <= *inFile + kSlack && heard <= duration,
             qPrintable(QStringLiteral("heard %1 ms of %2 ms (%3 ms long)")
                            .arg(heard.count()).arg(inFile->count()).arg(duration.count())));
    int peak = 0;
    for (qsizetype i = first; i <= last; ++i) peak = std::max(peak, std::abs(speaker.sample(i)));
    QVERIFY2(peak > 3000, qPrintable(QStringLiteral("peak %1").arg(peak)));
  }

 private:
  PrivatePulse pulse_;
};

QTEST_GUILESS_MAIN(PulsePlaybackTest)
#include "pulse_playback_test.moc"
