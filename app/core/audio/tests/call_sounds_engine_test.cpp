// The call sounds and sound events on the real engine: calls scripted on fake user agents reach
// the looping player and the cues through currentCallProvider, as in the program.

#include "core/audio/call_sound_providers.h"
#include "core/audio/sound_providers.h"
#include "core/data/data_counts.h"
#include "core/sip/sip_providers.h"
#include "core/sip/tests/engine_fixture.h"
#include "platform/assets/asset_paths.h"
#include "platform/audio/testing/fake_audio_player.h"
#include "tests/suites/test_suite.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tavu;
using namespace tavu::testing;
using sipua::CallState;
using sipua::Originator;

namespace {

// Runs the real call engine on fake user agents with a manual clock, a temporary dial-history
// folder and a fake player factory. It signs in one account so that calls can be scripted step by
// step.
struct SoundsFixture {
  FakeAgents agents;
  // A manual clock lets the "removed" step move time forward by hand.
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
  QTemporaryDir folder;
  platform::testing::FakeAudioPlayerFactory players;
  TavuSounds cues{players};
  std::unique_ptr<state::Container> container;
  // The kept subscriptions hold both sound services alive as long as the fixture lives.
  std::vector<state::Subscription> kept;
  std::shared_ptr<FakeCall> call;  // the call the steps act on

  SoundsFixture() {
    const SipServiceDeps deps = fakeEngineDeps(agents, clock);
    // Unread voicemail is fixed at zero, so no notification cue mixes into the heard list.
    container = std::make_unique<state::Container>(QList<state::Override>{
        sipServiceDepsProvider.overrideWith([deps](state::Ref &) { return deps; }),
        dialHistoryFolderProvider.overrideWithValue(folder.path()), tavuSoundsProvider.overrideWithValue(&cues),
        audioPlayerFactoryProvider.overrideWithValue<platform::AudioPlayerFactory *>(&players),
        unreadVoicemailProvider.overrideWithValue(0)});
    // The looping player is made first: it is p1 in the journal.
    kept.push_back(container->listen(callSoundsProvider, [](bool) {}));
    kept.push_back(container->listen(soundEventsProvider, [](bool) {}));
    SipService *engine = service();
    // The account connects and its agent reports Registered before any step runs.
    auto task = engine->connect({account(1, QStringLiteral("alice"))});
    finish(task);
    agents.last()->registration(sipua::RegistrationState::Registered);
  }
  SipService *service() { return container->read(sipServiceProvider); }
  FakeUserAgent *line() { return agents.last(); }

  // One step of a call's life, as the network or the user makes it.
  void step(const QString &what) {
    if (what == "ring in") {
      call = line()->incoming(QStringLiteral("in-1"), QStringLiteral("1003"));
    } else if (what == "second call") {  // refused with 486 while the first is listed
      line()->incoming(QStringLiteral("in-2"), QStringLiteral("1004"));
    } else if (what == "dial") {
      service()->call(QStringLiteral("1003"));
      // The engine's dial creates the outgoing call on the agent; that call becomes the one later
      // steps act on.
      call = line()->lastCall;
      line()->callEvent(call, CallState::CallInitiation, Originator::Local);
    } else if (what == "180") {
      // Both 180 and 183 arrive as remote Progress events; the expected sounds show the ringback
      // keeps looping across both.
      line()->callEvent(call, CallState::Progress, Originator::Remote, {180, QStringLiteral("Ringing"), {}});
    } else if (what == "183") {
      line()->callEvent(call, CallState::Progress, Originator::Remote, {183, QStringLiteral("Session Progress"), {}});
    } else if (what == "answer") {
      // The service is told to answer first, then the agent reports Accepted and Confirmed as
      // local events.
      service()->answer(call->id());
      line()->callEvent(call, CallState::Accepted, Originator::Local);
      line()->callEvent(call, CallState::Confirmed, Originator::Local);
    } else if (what == "picked up") {
      line()->callEvent(call, CallState::Accepted, Originator::Remote, {200, QStringLiteral("OK"), {}});
      line()->callEvent(call, CallState::Confirmed, Originator::Remote);
    } else if (what == "busy") {
      line()->callEvent(call, CallState::Failed, Originator::Remote, {486, QStringLiteral("Busy Here"), QStringLiteral("Busy")});
    } else if (what == "cancel") {
      // Hangup goes through the service, then the agent reports the local end with the Canceled
      // cause.
      service()->hangup(call->id());
      line()->callEvent(call, CallState::Ended, Originator::Local, {std::nullopt, std::nullopt, QStringLiteral("Canceled")});
    } else if (what == "caller gives up") {
      line()->callEvent(call, CallState::Ended, Originator::Remote, {std::nullopt, std::nullopt, QStringLiteral("Canceled")});
    } else if (what == "fail") {
      line()->callEvent(call, CallState::Failed, Originator::Remote,
                        {408, QStringLiteral("Request Timeout"), QStringLiteral("Request Timeout")});
    } else if (what == "bye") {
      line()->callEvent(call, CallState::Ended, Originator::Remote, {std::nullopt, std::nullopt, QStringLiteral("Terminated")});
    } else if (what == "removed") {
      // Only advances the manual clock by four seconds; the flush below then delivers whatever
      // that time releases.
      clock->advance(std::chrono::seconds(4));
    } else {
      // An unknown step fails the test at once, so a misspelt step in a data row is caught.
      QFAIL(qPrintable("unknown step " + what));
    }
    // Every step is flushed so that the providers react before the next step runs.
    container->flush();
  }

  // What was heard, in order: "loop <file>" when the looping sound starts, "loop stops" when it
  // stops, "<file>" for a cue.
  QStringList heard() const {
    QStringList out;
    // Tracks whether the loop is playing, so a stop of player 1 while nothing loops is not
    // reported.
    bool looping = false;
    for (const QString &line : players.journal) {
      // Journal lines begin with p and the 1-based player number.
      const int number = line.section(' ', 0, 0).mid(1).toInt();
      // The file name without folder or extension: /assets/sounds/tavu_call_ended.wav becomes
      // tavu_call_ended.
      const QString file = players.players[size_t(number - 1)]->source().section('/', -1).section('.', 0, 0);
      // Player 1 is the looping player, because the fixture listens to callSoundsProvider first.
      if (number == 1 && line.endsWith(" play")) {
        out.append("loop " + file);
        looping = true;
      } else if (number == 1 && line.endsWith(" stop") && looping) {
        out.append("loop stops");
        looping = false;
      } else if (line.endsWith(" play")) {
        out.append(file);
      }
    }
    return out;
  }
};

}  // namespace

class CallSoundsEngineTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { platform::setAssetsRoot(QStringLiteral("/assets")); }

  void roads_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("sounds");
    // Each row pairs a script of steps with the sounds heard, in order.
    QTest::newRow("incoming answered, then hung up")
        << QStringList{"ring in", "answer", "bye", "removed"}
        << QStringList{"loop tavu_ringtone", "loop stops", "tavu_call_connected", "tavu_call_ended"};
    QTest::newRow("caller gives up") << QStringList{"ring in", "caller gives up", "removed"}
                                     << QStringList{"loop tavu_ringtone", "loop stops", "tavu_call_ended"};
    // The engine refuses the second call with 486, so the ringtone keeps looping until the answer.
    QTest::newRow("a refused second call while ringing changes nothing")
        << QStringList{"ring in", "second call", "answer"}
        << QStringList{"loop tavu_ringtone", "loop stops", "tavu_call_connected"};
    QTest::newRow("a refused second call during a call plays nothing")
        << QStringList{"ring in", "answer", "second call"}
        << QStringList{"loop tavu_ringtone", "loop stops", "tavu_call_connected"};
    // The 183 after the 180 neither restarts the ringback nor adds a cue.
    QTest::newRow("outgoing 180 then 183")
        << QStringList{"dial", "180", "183", "picked up"}
        << QStringList{"loop ringback", "loop stops", "tavu_call_connected"};
    // A 486 before any answer gives the failed cue, not the ended one.
    QTest::newRow("busy before an answer") << QStringList{"dial", "180", "busy", "removed"}
                                           << QStringList{"loop ringback", "loop stops", "tavu_call_failed"};
    QTest::newRow("cancelled by the user") << QStringList{"dial", "180", "cancel", "removed"}
                                           << QStringList{"loop ringback", "loop stops", "tavu_call_ended"};
    // Once the call is answered, a later failure ends with the ended cue.
    QTest::newRow("answered, then failed")
        << QStringList{"dial", "180", "picked up", "fail", "removed"}
        << QStringList{"loop ringback", "loop stops", "tavu_call_connected", "tavu_call_ended"};
  }
  void roads() {
    QFETCH(QStringList, steps);
    QFETCH(QStringList, sounds);
    SoundsFixture f;
    for (const QString &step : steps) f.step(step);
    QCOMPARE(f.heard(), sounds);
    // Whatever the script, the looping player is silent at the end.
    QVERIFY(!f.players.players.at(0)->isPlaying());
  }
};

TAVU_TEST_GUILESS_MAIN(CallSoundsEngineTest)
#include "call_sounds_engine_test.moc"
