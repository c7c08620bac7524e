/*
 * Checks how the call sounds and sound events are wired through providers. Test notifiers stand in
 * for the current call and the new-voicemail count, and overrides feed them into
 * currentCallProvider and unreadVoicemailProvider. A FakeAudioPlayerFactory records every player
 * it makes and a journal of what they did. Listening to callSoundsProvider and soundEventsProvider
 * starts those services, and each state change is flushed before the players are examined.
 */
#include "core/audio/call_sound_providers.h"
#include "core/audio/sound_providers.h"
#include "core/data/data_counts.h"
#include "core/sip/sip_providers.h"
#include "platform/assets/asset_paths.h"
#include "platform/audio/testing/fake_audio_player.h"
#include "tests/suites/test_suite.h"

#include <QTest>

using namespace tavu;

namespace {

// Stands in for the engine's current call.
class CurrentCall : public state::Notifier<std::optional<CallInfo>> {
 public:
  // Starts with no call; the test pushes each version through set.
  std::optional<CallInfo> build(state::Ref &) override { return std::nullopt; }
  void set(std::optional<CallInfo> call) { setState(std::move(call)); }
};
const state::NotifierProvider<CurrentCall> testCallProvider("testCallProvider");

// Stands in for the number of new voicemails.
class NewVoicemails : public state::Notifier<int> {
 public:
  // The starting count comes from the factory, so a data row can begin with voicemails already
  // present.
  explicit NewVoicemails(int first) : first_(first) {}
  int build(state::Ref &) override { return first_; }
  void set(int count) { setState(count); }

 private:
  int first_;
};
// The default factory starts at zero; the data-driven test overrides it with the row's first
// count.
const state::NotifierProvider<NewVoicemails> testNewVoicemailsProvider("testNewVoicemailsProvider",
                                                                       [] { return std::make_unique<NewVoicemails>(0); });

// answeredAt is set only for the active phase, so only that version counts as answered.
CallInfo incoming(CallPhase phase) {
  CallInfo call;
  call.id = QStringLiteral("c1");
  call.direction = CallDirection::incoming;
  call.phase = phase;
  if (phase == CallPhase::active) call.answeredAt = QDateTime::fromSecsSinceEpoch(1);
  return call;
}

}  // namespace

class CallSoundProvidersTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { platform::setAssetsRoot(QStringLiteral("/assets")); }

  void servicesFollowTheCurrentCall() {
    platform::testing::FakeAudioPlayerFactory players;
    TavuSounds cues(players);
    state::Container container({tavuSoundsProvider.overrideWithValue(&cues),
                                audioPlayerFactoryProvider.overrideWithValue<platform::AudioPlayerFactory *>(&players),
                                currentCallProvider.overrideWith([](state::Ref &ref) { return ref.watch(testCallProvider); }),
                                unreadVoicemailProvider.overrideWithValue(0)});
    // The subscriptions are held in locals for the whole test, keeping both services listening.
    auto keepSounds = container.listen(callSoundsProvider, [](bool) {});
    auto keepEvents = container.listen(soundEventsProvider, [](bool) {});

    container.notifier(testCallProvider).set(incoming(CallPhase::ringing));
    container.flush();
    // The looping player is the first one made, so index 0 is the ringtone player.
    QVERIFY(players.players.at(0)->isPlaying());
    QVERIFY(players.players.at(0)->isLooping());
    QCOMPARE(players.players.at(0)->source(), QStringLiteral("/assets/sounds/tavu_ringtone.m4a"));

    container.notifier(testCallProvider).set(incoming(CallPhase::active));
    container.flush();
    QVERIFY(!players.players.at(0)->isPlaying());  // the ringtone stopped on answer
    // The connected cue plays on a player made after the looping one, so it is the last in the
    // list.
    QCOMPARE(players.players.back()->source(), QStringLiteral("/assets/sounds/tavu_call_connected.wav"));
    QVERIFY(players.players.back()->isPlaying());
  }

  void newVoicemailPlaysTheNotificationCue_data() {
    QTest::addColumn<int>("first");
    QTest::addColumn<QList<int>>("counts");
    QTest::addColumn<int>("cues");
    // Start 0: the rises to 3 and 4 each play, while 2 and the repeated 2 stay silent, giving 2.
    // The next rows show that a nonzero count at start plays once and that falls never play.
    QTest::newRow("grows twice, falls, holds") << 0 << QList<int>{3, 4, 2, 2} << 2;
    QTest::newRow("already there when the service starts") << 2 << QList<int>{2} << 1;
    QTest::newRow("only falls") << 3 << QList<int>{1, 0} << 1;
  }
  void newVoicemailPlaysTheNotificationCue() {
    QFETCH(int, first);
    QFETCH(QList<int>, counts);
    QFETCH(int, cues);
    platform::testing::FakeAudioPlayerFactory players;
    TavuSounds sounds(players);
    state::Container container(
        {tavuSoundsProvider.overrideWithValue(&sounds),
         currentCallProvider.overrideWithValue(std::optional<CallInfo>()),
         testNewVoicemailsProvider.overrideWith([first] { return std::make_unique<NewVoicemails>(first); }),
         unreadVoicemailProvider.overrideWith([](state::Ref &ref) { return ref.watch(testNewVoicemailsProvider); })});
    auto keepEvents = container.listen(soundEventsProvider, [](bool) {});
    for (int count : counts) {
      container.notifier(testNewVoicemailsProvider).set(count);
      container.flush();
    }
    QStringList played;
    for (const QString &line : players.journal) {
      // Journal lines begin with p and the 1-based player number; mid(1) drops the letter, so "p2
      // play" maps to players[1].
      const auto *player = players.players.at(size_t(line.section(' ', 0, 0).mid(1).toInt() - 1));
      if (line.endsWith(QLatin1String(" play"))) played.append(player->source().section('/', -1));
    }
    // QStringList(n, s) holds n copies of the notification file name.
    QCOMPARE(played, QStringList(cues, QStringLiteral("tavu_notification_in_app.wav")));
  }
};

TAVU_TEST_GUILESS_MAIN(CallSoundProvidersTest)
#include "call_sound_providers_test.moc"
