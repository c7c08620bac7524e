/*
 * Tests CallSounds, SoundEvents and endSoundFor directly, without providers. Each test drives them
 * with compact call descriptions parsed by call() and reads back what was played from the fake
 * factory's journal through heard(). CallSounds is given each next call version and drives the
 * looping CallSoundPlayer. SoundEvents is given the previous and next versions and plays cues
 * through TavuSounds. The rows cover ringing and ringback, end cues by reason, mute and hold cues,
 * the ringtone chosen when ringing starts, the in-call switch and player reuse across many calls.
 */
#include "core/audio/call_sounds.h"
#include "platform/assets/asset_paths.h"
#include "platform/audio/testing/fake_audio_player.h"
#include "tests/suites/test_suite.h"

#include <QTest>

using namespace tavu;
using platform::testing::FakeAudioPlayerFactory;

namespace {

// A call's published versions, written compactly: "in ringing", "out ringing early",
// "out ended Busy", "in active muted held", "none" (no current call).
std::optional<CallInfo> call(const QString &text, const QString &id = QStringLiteral("c1")) {
  // "none" stands for no current call.
  if (text == QLatin1String("none")) return std::nullopt;
  const QStringList words = text.split(QLatin1Char(' '));
  CallInfo info;
  info.id = id;
  // Any first word other than "in" makes the call outgoing.
  info.direction = words[0] == QLatin1String("in") ? CallDirection::incoming : CallDirection::outgoing;
  const QString phase = words[1];
  // Any unrecognised phase word falls back to ended.
  info.phase = phase == "dialing" ? CallPhase::dialing
               : phase == "ringing" ? CallPhase::ringing
               : phase == "connecting" ? CallPhase::connecting
               : phase == "active" ? CallPhase::active
                                   : CallPhase::ended;
  // Words after the phase are flags; any word that is not a flag becomes the end reason, so "Busy"
  // or "Request_Timeout" set endReason.
  for (const QString &word : words.mid(2)) {
    if (word == "early") info.earlyMedia = true;
    else if (word == "muted") info.muted = true;
    else if (word == "held") info.held = true;
    else if (word == "answered") info.answeredAt = QDateTime::fromSecsSinceEpoch(1000);
    else info.endReason = word;
  }
  return info;
}

// The sounds a journal shows: "loop <file>" when a looping sound starts, "stop" when it stops,
// and "<cue>" for a cue.
QStringList heard(const FakeAudioPlayerFactory &factory) {
  QStringList out;
  for (const QString &line : factory.journal) {
    const int number = line.section(' ', 0, 0).mid(1).toInt();
    // The 1-based number after p indexes the factory's players.
    const auto *player = factory.players[size_t(number - 1)];
    const QString file = player->source().section('/', -1).section('.', 0, 0);
    // Stops are not listed; whether a play was a loop is read from the player's looping flag as it
    // stands now.
    if (line.endsWith(" play")) out.append(player->isLooping() ? "loop " + file : file);
  }
  return out;
}

}  // namespace

class CallSoundsTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { platform::setAssetsRoot(QStringLiteral("/assets")); }

  void sequences_data() {
    QTest::addColumn<QStringList>("versions");
    QTest::addColumn<QStringList>("sounds");
    QTest::addColumn<bool>("stillLooping");

    // heard() lists only plays, so the ringtone's stop shows only through stillLooping being
    // false.
    QTest::newRow("incoming answered")
        << QStringList{"in ringing", "in connecting", "in active answered", "in ended Terminated answered", "none"}
        << QStringList{"loop tavu_ringtone", "tavu_call_connected", "tavu_call_ended"} << false;
    // Early media and the connecting phase neither restart the ringback nor add a cue.
    QTest::newRow("outgoing 180 then 183")
        << QStringList{"out dialing", "out ringing", "out ringing early", "out connecting early",
                       "out active early answered"}
        << QStringList{"loop ringback", "tavu_call_connected"} << false;
    QTest::newRow("busy before answer") << QStringList{"out dialing", "out ringing", "out ended Busy"}
                                        << QStringList{"loop ringback", "tavu_call_failed"} << false;
    QTest::newRow("cancelled by the user") << QStringList{"out ringing", "out ended Canceled", "none"}
                                           << QStringList{"loop ringback", "tavu_call_ended"} << false;
    QTest::newRow("answered then failed")
        << QStringList{"out ringing", "out active answered", "out ended Request_Timeout answered"}
        << QStringList{"loop ringback", "tavu_call_connected", "tavu_call_ended"} << false;
    // Each change of muted or held plays one cue; when both clear in the last version, unmute
    // plays before resume.
    QTest::newRow("mute and hold") << QStringList{"in active answered", "in active answered muted",
                                                  "in active answered muted held", "in active answered"}
                                   << QStringList{"tavu_mute", "tavu_hold", "tavu_unmute", "tavu_resume"} << false;
    // A live call that turns straight into none still plays its end cue once; the second none adds
    // nothing.
    QTest::newRow("a live call that vanishes still gets its end cue")
        << QStringList{"in active answered", "none", "none"} << QStringList{"tavu_call_ended"} << false;
    // The only row that expects the looping player to still be running.
    QTest::newRow("still ringing") << QStringList{"in ringing", "in ringing"} << QStringList{"loop tavu_ringtone"}
                                   << true;
  }
  void sequences() {
    QFETCH(QStringList, versions);
    QFETCH(QStringList, sounds);
    QFETCH(bool, stillLooping);

    FakeAudioPlayerFactory factory;
    TavuSounds cues(factory);
    CallSoundPlayer looping(factory, cues);
    CallSounds callSounds(looping);
    SoundEvents events(cues);

    std::optional<CallInfo> previous;
    // CallSounds is first told there is no call, as the starting state; SoundEvents gets no such
    // call.
    callSounds.currentCallChanged(previous);
    for (const QString &version : versions) {
      const auto next = call(version);
      callSounds.currentCallChanged(next);
      // SoundEvents compares the two versions, so previous is updated only after both services are
      // told.
      events.currentCallChanged(previous, next);
      previous = next;
    }
    QCOMPARE(heard(factory), sounds);
    QCOMPARE(factory.players[0]->isPlaying(), stillLooping);
  }

  // Call after call the same players ring and cue: the first calls make one looping player and
  // one per cue, later ones only start and stop them again.
  void laterCallsReuseThePlayers() {
    FakeAudioPlayerFactory factory;
    TavuSounds cues(factory);
    CallSoundPlayer looping(factory, cues);
    CallSounds callSounds(looping);
    SoundEvents events(cues);
    const QList<QStringList> calls{{"in ringing", "in active answered", "in ended Terminated answered", "none"},
                                   {"out ringing", "out ended Busy", "none"},
                                   {"out ringing", "out active answered", "out ended Bye answered", "none"}};
    std::optional<CallInfo> previous;
    callSounds.currentCallChanged(previous);
    size_t playersAfterFirstRound = 0;
    // Four rounds of the same three calls; each version gets an id unique to its round and call,
    // so every round brings new calls.
    for (int round = 1; round <= 4; ++round) {
      for (int i = 0; i < calls.size(); ++i) {
        for (const QString &version : calls[i]) {
          const auto next = call(version, QStringLiteral("c%1-%2").arg(round).arg(i));
          callSounds.currentCallChanged(next);
          events.currentCallChanged(previous, next);
          previous = next;
        }
      }
      // The players made in the first round are the baseline; later rounds must make no more.
      if (round == 1) playersAfterFirstRound = factory.players.size();
    }
    // ringtone and ringback on one player; connected, ended and failed cues
    QCOMPARE(playersAfterFirstRound, size_t(4));
    QCOMPARE(factory.players.size(), playersAfterFirstRound);
    const QStringList sounds = heard(factory);
    // Three calls a round over four rounds gives 12 loop starts.
    QCOMPARE(sounds.filter(QStringLiteral("loop ")).size(), 12);  // one ring per call
    // Only the busy call fails, once per round, giving 4.
    QCOMPARE(sounds.count(QStringLiteral("tavu_call_failed")), 4);
    // No player is disposed of between calls.
    QVERIFY(factory.journal.filter(QStringLiteral(" dispose")).isEmpty());
  }

  void ringtoneIsChosenWhenTheRingingStarts() {
    FakeAudioPlayerFactory factory;
    TavuSounds cues(factory);
    // Sets only the ringtone; the keypad and inCall fields keep their defaults.
    cues.setSettings(SoundSettings{Ringtone::bright});
    CallSoundPlayer looping(factory, cues);
    CallSounds callSounds(looping);
    callSounds.currentCallChanged(call("in ringing"));
    cues.setSettings(SoundSettings{Ringtone::soft});  // changed in the settings while it rings
    callSounds.currentCallChanged(call("in ringing"));
    // The second ringing version does not restart the loop with the new choice, so only the bright
    // ringtone is heard.
    QCOMPARE(heard(factory), QStringList{"loop tavu_ringtone_bright"});
  }

  void inCallSoundsOff() {
    FakeAudioPlayerFactory factory;
    TavuSounds cues(factory);
    // The third field, inCall, is false.
    cues.setSettings(SoundSettings{Ringtone::tavu, KeypadSounds::tap, false});
    SoundEvents events(cues);
    // With inCall off, neither the connected nor the ended cue plays.
    events.currentCallChanged(call("in connecting"), call("in active answered"));
    events.currentCallChanged(call("in active answered"), call("in ended Terminated answered"));
    QVERIFY(heard(factory).isEmpty());
  }

  void endSound_data() {
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("cue");
    // By these rows, only an unanswered outgoing call ending with Busy gives the failed cue. Other
    // reasons, no reason, an answered call or an incoming call all give the ended cue.
    QTest::newRow("unanswered busy") << "out ended Busy" << "tavu_call_failed";
    // Upper case CANCELLED still maps to the ended cue.
    QTest::newRow("unanswered cancelled, any case") << "out ended CANCELLED" << "tavu_call_ended";
    QTest::newRow("unanswered bye") << "out ended Bye" << "tavu_call_ended";
    QTest::newRow("no reason") << "out ended" << "tavu_call_ended";
    QTest::newRow("answered failure") << "out ended Rejected answered" << "tavu_call_ended";
    QTest::newRow("incoming failure") << "in ended Rejected" << "tavu_call_ended";
  }
  void endSound() {
    QFETCH(QString, version);
    QFETCH(QString, cue);
    // Every row describes an ended call, never none, so the optional always holds a value.
    QCOMPARE(endSoundFor(*call(version)), cue);
  }

  void newVoicemailCue() {
    FakeAudioPlayerFactory factory;
    TavuSounds cues(factory);
    SoundEvents events(cues);
    // Starting at 0, only the rises to 3 and 4 play; the fall to 2 and the repeated 2 stay silent.
    for (int count : {0, 3, 4, 2, 2}) events.unreadVoicemailChanged(count);
    QCOMPARE(heard(factory), (QStringList{"tavu_notification_in_app", "tavu_notification_in_app"}));
  }
};

TAVU_TEST_GUILESS_MAIN(CallSoundsTest)
#include "call_sounds_test.moc"
