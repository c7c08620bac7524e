/*
 * Drives TavuSounds and the call sound helpers against a fake player factory whose journal records
 * each created player's calls as "p<n> <action>". The tests read that journal to check which
 * player played which sound and how many players each pool created. It also shows when players are
 * loaded, sought, stopped or disposed, and which asset files are asked for. Time-based stops use a
 * manual clock, and the assets root is fixed to /assets for the whole case.
 */
#include "core/audio/call_sounds.h"
#include "core/audio/tavu_sounds.h"
#include "platform/assets/asset_paths.h"
#include "platform/audio/testing/fake_audio_player.h"
#include "tests/suites/test_suite.h"

#include "platform/timing/testing/manual_clock.h"
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTest>

using namespace tavu;
using platform::testing::FakeAudioPlayerFactory;
using std::chrono::milliseconds;

namespace {

// The sources played, in order, read from the journal: "p<player> <asset>" for every play.
QStringList playsOf(const FakeAudioPlayerFactory &factory) {
  QStringList plays;
  for (const QString &line : factory.journal) {
    if (line.endsWith(QLatin1String(" play"))) {
      // The first token is "p" followed by the player's 1-based number, used to index the
      // factory's players.
      const int number = line.section(QLatin1Char(' '), 0, 0).mid(1).toInt();
      plays.append(QStringLiteral("p%1 %2").arg(number).arg(
          factory.players[size_t(number - 1)]->source().section(QLatin1Char('/'), -1)));
    }
  }
  return plays;
}

}  // namespace

class TavuSoundsTest : public QObject {
  Q_OBJECT
 private slots:
  // Every asset path in these tests starts at /assets, as the preview test's full path shows.
  void initTestCase() { platform::setAssetsRoot(QStringLiteral("/assets")); }

  void keypadCues_data() {
    QTest::addColumn<QString>("keypad");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("plays");
    QTest::addColumn<int>("players");

    // Five taps go round a pool of three players, so the fourth and fifth reuse p1 and p2.
    QTest::newRow("tap cycles over three players")
        << "tap" << QStringList{"5", "5", "5", "5", "5"}
        << QStringList{"p1 tavu_key_tap.wav", "p2 tavu_key_tap.wav", "p3 tavu_key_tap.wav", "p1 tavu_key_tap.wav",
                       "p2 tavu_key_tap.wav"}
        << 3;
    // Each key gets its own pool of two players: 1 makes p1 and p2, 2 makes p3 and p4, 3 makes p5
    // and p6, and the second 1 uses p2.
    QTest::newRow("tones keep one pool per key")
        << "tones" << QStringList{"1", "2", "3", "1"}
        << QStringList{"p1 tavu_key_1.wav", "p3 tavu_key_2.wav", "p5 tavu_key_3.wav", "p2 tavu_key_1.wav"} << 6;
    // * and # are named star and hash in the file names; their two pools of two make four players.
    QTest::newRow("tones name star and hash") << "tones" << QStringList{"*", "#"}
                                              << QStringList{"p1 tavu_key_star.wav", "p3 tavu_key_hash.wav"} << 4;
    // Keys other than a single digit, * or # play nothing and create no players.
    QTest::newRow("tones ignore other keys") << "tones" << QStringList{"+", "12", "a"} << QStringList{} << 0;
    QTest::newRow("off is silent") << "off" << QStringList{"1", "*"} << QStringList{} << 0;
  }
  void keypadCues() {
    QFETCH(QString, keypad);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, plays);
    QFETCH(int, players);

    FakeAudioPlayerFactory factory;
    TavuSounds sounds(factory);
    // Only the keypad key is given; the other settings take their defaults.
    sounds.setSettings(SoundSettings::fromJson({{"keypad", keypad.toStdString()}}));
    for (const QString &key : keys) sounds.key(key);
    QCOMPARE(playsOf(factory), plays);
    QCOMPARE(int(factory.players.size()), players);
  }

  void poolGrowsToLargestVoicesAndReusesPlayers() {
    FakeAudioPlayerFactory factory;
    TavuSounds sounds(factory);
    // Asks for one voice, then three: the pool grows to three players and each play uses the next
    // one.
    sounds.play("tavu_hold", 1);
    sounds.play("tavu_hold", 3);
    sounds.play("tavu_hold", 1);  // never shrinks: the index goes on over all three
    QCOMPARE(int(factory.players.size()), 3);
    // Each play went to the next player in turn.
    QCOMPARE(playsOf(factory), (QStringList{"p1 tavu_hold.wav", "p2 tavu_hold.wav", "p3 tavu_hold.wav"}));
    // Each player loaded its sound once; repeats only seek and play.
    QCOMPARE(factory.journal.filter("source").size(), 3);
    QVERIFY(factory.journal.contains("p1 seek 0"));
  }

  void otherCues_data() {
    QTest::addColumn<QString>("keypad");
    QTest::addColumn<bool>("inCall");
    QTest::addColumn<QStringList>("plays");
    // With tap, delete uses a pool of two (p1, p2), so the notification is p3 and the mute cue p4.
    QTest::newRow("tap deletes with the delete cue")
        << "tap" << true << QStringList{"p1 tavu_key_delete.wav", "p3 tavu_notification_in_app.wav", "p4 tavu_mute.wav"};
    // With off, delete plays nothing, so the notification is p1 and the mute cue p2.
    QTest::newRow("off silences delete only")
        << "off" << true << QStringList{"p1 tavu_notification_in_app.wav", "p2 tavu_mute.wav"};
    // With inCall false the mute cue is silent, while delete still plays under tones.
    QTest::newRow("in-call off keeps the notification")
        << "tones" << false << QStringList{"p1 tavu_key_delete.wav", "p3 tavu_notification_in_app.wav"};
  }
  void otherCues() {
    QFETCH(QString, keypad);
    QFETCH(bool, inCall);
    QFETCH(QStringList, plays);
    FakeAudioPlayerFactory factory;
    TavuSounds sounds(factory);
    sounds.setSettings(SoundSettings::fromJson({{"keypad", keypad.toStdString()}, {"inCall", inCall}}));
    sounds.keyDelete();
    sounds.notification();
    sounds.inCall("tavu_mute");
    QCOMPARE(playsOf(factory), plays);
  }

  void previewStopsAfterItsOwnTime() {
    FakeAudioPlayerFactory factory;
    auto time = std::make_shared<testing::ManualClock>();
    TavuSounds sounds(factory, time);

    sounds.previewRingtone(Ringtone::soft);
    // The soft preview schedules one stop 2600 ms later.
    QCOMPARE(time->pendingDelays(), std::vector{milliseconds(2600)});
    sounds.previewRingtone(Ringtone::bright);  // within 2600 ms: the first player is released
    QVERIFY(factory.journal.contains("p1 dispose"));
    QCOMPARE(factory.players[1]->source(), QStringLiteral("/assets/sounds/tavu_ringtone_bright.m4a"));
    QVERIFY(factory.players[1]->isPlaying());

    time->advance(milliseconds(2600));  // the first timer finds its player gone; the second stops the second preview
    QVERIFY(!factory.players[1]->isPlaying());
    // The second player was stopped exactly once.
    QCOMPARE(factory.journal.filter("p2 stop").size(), 1);
  }

  // Every sound the cues, the call sounds and the preview ask for is a file the program ships.
  void everySoundAskedForIsShipped() {
    // The source tree's assets folder, taken from the TAVU_SOURCE_DIR environment variable.
    const QDir assets(QDir(qEnvironmentVariable("TAVU_SOURCE_DIR")).filePath(QStringLiteral("assets")));
    FakeAudioPlayerFactory factory;
    TavuSounds sounds(factory);
    for (KeypadSounds keypad : allKeypadSounds()) {
      // Each keypad mode, with all twelve keys and delete.
      sounds.setSettings(SoundSettings{Ringtone::tavu, keypad});
      for (const char *key : {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "*", "#"}) sounds.key(QString::fromLatin1(key));
      sounds.keyDelete();
    }
    sounds.notification();
    SoundEvents events(sounds);
    CallInfo call;
    call.id = QStringLiteral("c1");
    call.direction = CallDirection::outgoing;
    // Moves the outgoing call into muted and held, back out, then to an end with the reason Busy,
    // so each change cue is asked for.
    for (const auto &[phase, muted, held, reason] :
         std::initializer_list<std::tuple<CallPhase, bool, bool, const char *>>{
             {CallPhase::active, true, true, ""}, {CallPhase::active, false, false, ""},
             {CallPhase::ended, false, false, "Busy"}}) {
      CallInfo next = call.copyWith({.phase = phase, .muted = muted, .held = held});
      if (*reason) next.endReason = QString::fromLatin1(reason);
      events.currentCallChanged(call, next);
      call = next;
    }
    CallInfo answered = call;  // the same end, once answered
    answered.id = QStringLiteral("c2");
    answered.answeredAt = QDateTime::fromSecsSinceEpoch(1);
    // The answered call reaches the same end with no previous call.
    events.currentCallChanged(std::nullopt, answered);
    sounds.inCall(QStringLiteral("tavu_transfer"));
    for (Ringtone ringtone : allRingtones()) {
      sounds.previewRingtone(ringtone);
      sounds.setSettings(SoundSettings{ringtone});
      // Each ringtone is previewed, then set and played both as ringtone and as ringback through a
      // call sound player.
      CallSoundPlayer looping(factory, sounds);
      looping.play(CallSound::ringtone);
      looping.play(CallSound::ringback);
    }

    QSet<QString> asked, missing;  // "sounds/<file>", from the journal's "p<n> source sounds/<file>"
    for (const QString &line : factory.journal)
      if (line.section(QLatin1Char(' '), 1, 1) == QLatin1String("source")) asked.insert(line.section(QLatin1Char(' '), 2));
    for (const QString &file : asked)
      if (!QFileInfo::exists(assets.filePath(file))) missing.insert(file);
    QVERIFY2(missing.isEmpty(), qPrintable(QStringList(missing.begin(), missing.end()).join(QStringLiteral(", "))));
    // The twelve keypad tones, the tap, delete, notification, connected, mute, unmute, hold,
    // resume, failed, ended, transfer, four ringtones and the ringback.
    QCOMPARE(asked.size(), 28);
  }

  void disposeReleasesPoolsAndRebuildsOnDemand() {
    FakeAudioPlayerFactory factory;
    TavuSounds sounds(factory);
    // Two voices create p1 and p2.
    sounds.play("tavu_resume", 2);
    sounds.dispose();
    QVERIFY(factory.journal.contains("p1 dispose"));
    QVERIFY(factory.journal.contains("p2 dispose"));
    // After dispose, the pool is rebuilt with a new player, so the factory has made three.
    sounds.play("tavu_resume", 1);
    QCOMPARE(int(factory.players.size()), 3);
  }
};

TAVU_TEST_GUILESS_MAIN(TavuSoundsTest)
#include "tavu_sounds_test.moc"
