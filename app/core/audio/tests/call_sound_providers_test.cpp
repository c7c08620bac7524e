#include "core/audio/call_sound_providers.h"
#include "core/audio/sound_providers.h"
#include "core/sip/sip_providers.h"
#include "platform/assets/asset_paths.h"
#include "platform/audio/testing/fake_audio_player.h"

#include <QTest>

using namespace tavu;

namespace {

// Stands in for the engine's current call.
class CurrentCall : public state::Notifier<std::optional<CallInfo>> {
 public:
  std::optional<CallInfo> build(state::Ref &) override { return std::nullopt; }
  void set(std::optional<CallInfo> call) { setState(std::move(call)); }
};
const state::NotifierProvider<CurrentCall> testCallProvider("testCallProvider");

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
                                currentCallProvider.overrideWith([](state::Ref &ref) { return ref.watch(testCallProvider); })});
    auto keepSounds = container.listen(callSoundsProvider, [](bool) {});
    auto keepEvents = container.listen(soundEventsProvider, [](bool) {});

    container.notifier(testCallProvider).set(incoming(CallPhase::ringing));
    container.flush();
    QVERIFY(players.players.at(0)->isPlaying());
    QVERIFY(players.players.at(0)->isLooping());
    QCOMPARE(players.players.at(0)->source(), QStringLiteral("/assets/sounds/tavu_ringtone.m4a"));

    container.notifier(testCallProvider).set(incoming(CallPhase::active));
    container.flush();
    QVERIFY(!players.players.at(0)->isPlaying());  // the ringtone stopped on answer
    QCOMPARE(players.players.back()->source(), QStringLiteral("/assets/sounds/tavu_call_connected.wav"));
    QVERIFY(players.players.back()->isPlaying());
  }
};

QTEST_GUILESS_MAIN(CallSoundProvidersTest)
#include "call_sound_providers_test.moc"
