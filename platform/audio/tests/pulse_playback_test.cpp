// Smoke test of playback through a real sound server: the program's own sounds, played by
// MediaAudioPlayer into the null sink of a private PulseAudio, whose monitor records what the
// speaker would have played. Skips when PulseAudio cannot run here.

#include "platform/audio/media_audio_player.h"
#include "platform/audio/testing/private_pulse.h"
#include "tests/suites/test_suite.h"

#include <QAudioDecoder>
#include <QDir>
#include <QElapsedTimer>
#include <QMediaPlayer>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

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
// How long a check waits for a sound to load, play or be heard: a passing check waits only as
// long as that takes, and on a loaded machine with two cores it has taken over ten seconds.
constexpr int kWaitTimeout = 30000;

// Records the null sink's monitor as 16-bit mono samples at 48 kHz. The stretches of sound are
// found as the samples arrive, so that a check polled again and again costs the same however long
// the recording has grown.
class MonitorRecorder {
 public:
  QString start(const PrivatePulse &pulse) {
    process_.setProcessEnvironment(pulse.clientEnvironment());
    QObject::connect(&process_, &QProcess::readyReadStandardOutput, &process_, [this] { take(process_.readAllStandardOutput()); });
    process_.start(QStringLiteral("parec"),
                   {QStringLiteral("--device=") + PrivatePulse::kSink + QStringLiteral(".monitor"), QStringLiteral("--raw"),
                    QStringLiteral("--format=s16le"), QStringLiteral("--rate=%1").arg(kRate),
                    QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=200")});
    if (!process_.waitForStarted(5000)) return QStringLiteral("parec did not start");
    // Running before anything plays: what it has so far is the silence before the sound.
    if (!QTest::qWaitFor([this] { return samples() > kRate / 20; }, 10000)) return QStringLiteral("parec records nothing");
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
    const auto run = std::lower_bound(loud_.begin(), loud_.end(), from,
                                      [](const Stretch &stretch, qsizetype at) { return stretch.last < at; });
    if (run == loud_.end()) return {-1, -1};
    return {std::max(run->first, from), loud_.back().last};
  }

 private:
  struct Stretch {
    qsizetype first, last;
  };

  void take(const QByteArray &bytes) {
    qsizetype at = samples();
    pcm_ += bytes;
    for (; at < samples(); ++at) {
      if (std::abs(sample(at)) <= kSilence) continue;
      if (!loud_.empty() && loud_.back().last == at - 1) loud_.back().last = at;
      else loud_.push_back({at, at});
    }
  }

  QProcess process_;
  QByteArray pcm_;
  std::vector<Stretch> loud_;  // the stretches of samples louder than silence, in order
};

QString soundFile(const QString &asset) {
  return QDir(qEnvironmentVariable("TAVU_SOURCE_DIR")).filePath(QStringLiteral("assets/sounds/") + asset);
}

milliseconds asTime(qsizetype samples) { return milliseconds(samples * 1000 / kRate); }
qsizetype samplesOf(milliseconds time) { return qsizetype(time.count()) * kRate / 1000; }
// What the sound server and the recorder may still hold when a stop is given: played after it.
constexpr milliseconds kStopLatency{500};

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
    const QString file = soundFile(asset);
    QVERIFY2(QFile::exists(file), qPrintable(file));
    const std::optional<milliseconds> inFile = audibleSpan(file);
    QVERIFY2(inFile, "the file cannot be decoded");

    MonitorRecorder speaker;
    const QString problem = speaker.start(pulse_);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    MediaAudioPlayer player;
    QSignalSpy loaded(&player, &MediaAudioPlayer::loaded);
    QSignalSpy failed(&player, &MediaAudioPlayer::failed);
    QSignalSpy completed(&player, &MediaAudioPlayer::completed);
    player.setSource(file);
    QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty() || !failed.isEmpty(), kWaitTimeout);
    QVERIFY2(failed.isEmpty(), qPrintable(failed.value(0).value(0).toString()));
    QTRY_VERIFY_WITH_TIMEOUT(player.duration() > milliseconds(0), 5000);
    const milliseconds duration = player.duration();

    const qsizetype before = speaker.samples();
    QCOMPARE(speaker.soundFrom(0).first, qsizetype(-1));
    player.play();
    QTRY_VERIFY_WITH_TIMEOUT(!completed.isEmpty() || !failed.isEmpty(), int(duration.count()) + kWaitTimeout);
    QVERIFY2(failed.isEmpty(), qPrintable(failed.value(0).value(0).toString()));
    QCOMPARE(completed.size(), 1);
    QVERIFY(!player.isPlaying());

    // Wait until the speaker has been silent for a while after the sound, then measure it.
    QTRY_VERIFY_WITH_TIMEOUT(speaker.soundFrom(before).first >= 0 &&
                                 speaker.samples() - speaker.soundFrom(before).second > kRate / 5,
                             kWaitTimeout);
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

  // Every sound the program ships decodes (the ringtones through the AAC decoder) to a sound
  // that can be heard.
  void everySoundDecodes_data() {
    QTest::addColumn<QString>("asset");
    const QStringList files = QDir(soundFile(QString())).entryList({QStringLiteral("*.wav"), QStringLiteral("*.m4a")});
    QVERIFY(files.contains(QStringLiteral("tavu_ringtone.m4a")));
    for (const QString &file : files) QTest::newRow(qPrintable(file)) << file;
  }
  void everySoundDecodes() {
    QFETCH(QString, asset);
    const std::optional<milliseconds> span = audibleSpan(soundFile(asset));
    QVERIFY2(span, "the file cannot be decoded or is silent");
    QVERIFY2(*span > milliseconds(20), qPrintable(QStringLiteral("%1 ms of sound").arg(span->count())));
  }

  // A pooled cue is played again and again from its start, also at once when the last start
  // ended (a key pressed again, a file reloading): every start plays the whole cue and is heard.
  void playsAgainAndAgain_data() {
    QTest::addColumn<bool>("atOnce");
    QTest::newRow("after the last was heard") << false;
    QTest::newRow("as the last ends") << true;
  }
  void playsAgainAndAgain() {
    QFETCH(bool, atOnce);
    MonitorRecorder speaker;
    const QString problem = speaker.start(pulse_);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    const QString file = soundFile(QStringLiteral("tavu_key_tap.wav"));
    const std::optional<milliseconds> inFile = audibleSpan(file);
    QVERIFY2(inFile, "the file cannot be decoded");
    MediaAudioPlayer player;
    QSignalSpy completed(&player, &MediaAudioPlayer::completed);
    QSignalSpy failed(&player, &MediaAudioPlayer::failed);
    QSignalSpy loaded(&player, &MediaAudioPlayer::loaded);
    player.setSource(file);
    QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), kWaitTimeout);  // kept loaded, as the cue pools do
    constexpr int kStarts = 5;
    QElapsedTimer clock;
    std::vector<qsizetype> startedAt;  // in samples recorded
    std::vector<milliseconds> lasted;
    auto start = [&] {
      startedAt.push_back(speaker.samples());
      clock.start();
      player.seek(milliseconds(0));
      player.play();
    };
    QObject::connect(&player, &MediaAudioPlayer::completed, &player, [&] {
      lasted.push_back(milliseconds(clock.elapsed()));
      if (atOnce && completed.size() < kStarts) start();
    });
    for (int n = 1; n <= kStarts; ++n) {
      if (!atOnce || n == 1) start();
      QTRY_VERIFY2_WITH_TIMEOUT(completed.size() >= n, qPrintable(QStringLiteral("start %1 never ended").arg(n)),
                                kWaitTimeout);
      // Ends at once unheard if the media stack took it before the file was back.
      QVERIFY2(lasted.at(n - 1) >= *inFile - kDropout,
               qPrintable(QStringLiteral("start %1 ended after %2 ms").arg(n).arg(lasted.at(n - 1).count())));
      if (!atOnce)
        QTRY_VERIFY2_WITH_TIMEOUT(speaker.soundFrom(startedAt.back()).first >= 0,
                                  qPrintable(QStringLiteral("start %1 was not heard").arg(n)), kWaitTimeout);
    }
    // Started back to back, the starts sound as one: as long as all but the last cue together at least.
    if (atOnce) {
      QTRY_VERIFY_WITH_TIMEOUT(speaker.soundFrom(startedAt.front()).first >= 0 &&
                                   speaker.samples() - speaker.soundFrom(startedAt.front()).second > kRate / 5,
                               kWaitTimeout);
      const auto [first, last] = speaker.soundFrom(startedAt.front());
      QVERIFY2(asTime(last - first) >= (kStarts - 1) * *inFile,
               qPrintable(QStringLiteral("heard %1 ms of sound").arg(asTime(last - first).count())));
    }
    QVERIFY2(failed.isEmpty(), qPrintable(failed.value(0).value(0).toString()));
  }

  // A looping ringtone starts over at its end, round after round, without reporting completion.
  void loopsRoundAfterRound() {
    MediaAudioPlayer player;
    QSignalSpy completed(&player, &MediaAudioPlayer::completed);
    int rounds = 1;
    milliseconds last{0};
    QObject::connect(&player, &MediaAudioPlayer::positionChanged, &player, [&](milliseconds position) {
      if (position < last) ++rounds;
      last = position;
    });
    player.setLooping(true);
    player.setSource(soundFile(QStringLiteral("tavu_ringtone_bright.m4a")));
    player.play();
    const QList<QMediaPlayer *> pipeline = player.findChildren<QMediaPlayer *>();
    QCOMPARE(pipeline.size(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(rounds >= 3, 30000);
    QVERIFY(player.isPlaying());
    QVERIFY(completed.isEmpty());
    QCOMPARE(player.findChildren<QMediaPlayer *>(), pipeline);  // every round on the same pipeline
    player.stop();
    QVERIFY(!player.isPlaying());
  }

  // A ringtone started and stopped call after call sounds every time and stays on the pipeline it
  // was loaded into: a pipeline per start costs threads and memory that the media stack keeps.
  void ringsAgainOnTheSamePipeline() {
    MonitorRecorder speaker;
    const QString problem = speaker.start(pulse_);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    MediaAudioPlayer player;
    QSignalSpy failed(&player, &MediaAudioPlayer::failed);
    player.setLooping(true);
    player.setSource(soundFile(QStringLiteral("tavu_ringtone.m4a")));
    const QList<QMediaPlayer *> pipeline = player.findChildren<QMediaPlayer *>();
    QCOMPARE(pipeline.size(), 1);
    for (int ring = 1; ring <= 4; ++ring) {
      const qsizetype before = speaker.samples();
      player.seek(milliseconds(0));
      player.play();
      QTRY_VERIFY2_WITH_TIMEOUT(speaker.soundFrom(before).first >= 0,
                                qPrintable(QStringLiteral("ring %1 was not heard").arg(ring)), kWaitTimeout);
      player.stop();
      QVERIFY(!player.isPlaying());
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      QCOMPARE(player.findChildren<QMediaPlayer *>(), pipeline);
    }
    QVERIFY2(failed.isEmpty(), qPrintable(failed.value(0).value(0).toString()));
  }

  // However quickly starts and stops follow each other (a call answered while its ringtone still
  // loads), the last command wins: after a final stop, pause or change of file nothing is heard,
  // and the player says it stopped.
  void lastStopWins_data() {
    QTest::addColumn<QStringList>("commands");
    QTest::newRow("stopped while loading") << QStringList{"play", "stop"};
    QTest::newRow("paused while loading") << QStringList{"play", "pause"};
    QTest::newRow("another file while loading") << QStringList{"play", "other file"};
    QTest::newRow("restarted and stopped while loading") << QStringList{"play", "stop", "play", "stop"};
    QTest::newRow("stopped at once once loaded") << QStringList{"wait", "play", "stop"};
    QTest::newRow("restarted and stopped once loaded") << QStringList{"wait", "play", "stop", "play", "stop"};
  }
  void lastStopWins() {
    QFETCH(QStringList, commands);
    MonitorRecorder speaker;
    const QString problem = speaker.start(pulse_);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    MediaAudioPlayer player;
    QSignalSpy loaded(&player, &MediaAudioPlayer::loaded);
    QSignalSpy playing(&player, &MediaAudioPlayer::playingChanged);
    player.setLooping(true);
    player.setSource(soundFile(QStringLiteral("tavu_ringtone.m4a")));
    for (const QString &command : commands) {
      if (command == QLatin1String("wait")) QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), kWaitTimeout);
      else if (command == QLatin1String("play")) player.play();
      else if (command == QLatin1String("pause")) player.pause();
      else if (command == QLatin1String("other file")) player.setSource(soundFile(QStringLiteral("tavu_key_tap.wav")));
      else player.stop();
    }
    const qsizetype stoppedAt = speaker.samples();
    // Long enough for the ringtone to have been heard, had it started after all.
    QTRY_VERIFY_WITH_TIMEOUT(speaker.samples() > stoppedAt + samplesOf(kStopLatency + milliseconds(2500)), kWaitTimeout);
    const qsizetype heard = speaker.soundFrom(stoppedAt + samplesOf(kStopLatency)).first;
    QVERIFY2(heard < 0, qPrintable(QStringLiteral("heard %1 ms after the stop").arg(asTime(heard - stoppedAt).count())));
    QVERIFY(!player.isPlaying());
    // Whoever was told it plays was told it stopped.
    QVERIFY(!playing.isEmpty());
    QCOMPARE(playing.last().first().toBool(), false);
  }

 private:
  PrivatePulse pulse_;
};

TAVU_TEST_GUILESS_MAIN(PulsePlaybackTest)
#include "pulse_playback_test.moc"
