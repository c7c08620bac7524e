// clipPlayerProvider: one player for the run, fed by the session current at the moment a clip is
// fetched, against the test telephone system's voicemail audio.
#include "core/audio/clip_player_provider.h"
#include "core/audio/sound_providers.h"
#include "core/session/tests/test_session.h"
#include "platform/audio/testing/fake_audio_player.h"
#include "tests/suites/test_suite.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tavu;
using platform::testing::FakeAudioPlayer;
using std::chrono::milliseconds;
using testing::TestSession;

class ClipPlayerProviderTest : public QObject {
  Q_OBJECT

  phonesystem::PhoneSystem phone;
  QTemporaryDir cache;
  std::unique_ptr<platform::testing::FakeAudioPlayerFactory> players;
  std::unique_ptr<state::Container> c;

  ClipPlayerNotifier &clips() { return c->notifier(clipPlayerProvider); }
  ClipState shown() { return c->read(clipPlayerProvider); }
  int downloadsOf(const QString &id) {
    int n = 0;
    for (const auto &r : phone.requests())
      if (r.path == TavuApi::voicemailAudioPath(id).toLatin1()) ++n;
    return n;
  }
  // Plays a clip to the point where the media stack reports it loaded.
  void play(const QString &id) {
    const QString before = players->players.empty() ? QString() : players->players.at(0)->source();
    clips().toggle(id, TavuApi::voicemailAudioPath(id));
    QCOMPARE(shown().id, std::optional<QString>(id));
    QTRY_VERIFY(!shown().loading || players->players.at(0)->source() != before);
    if (shown().loading) players->players.at(0)->finishLoading(milliseconds(3000));
    QTRY_VERIFY(shown().playing);
  }

 private slots:
  void initTestCase() { QVERIFY(phone.start()); }
  void init() {
    players = std::make_unique<platform::testing::FakeAudioPlayerFactory>();
    c = std::make_unique<state::Container>(QList<state::Override>{
        TestSession::override(),
        audioPlayerFactoryProvider.overrideWithValue<platform::AudioPlayerFactory *>(players.get()),
        clipCacheFolderProvider.overrideWithValue(cache.path())});
  }
  void cleanup() {
    c.reset();
    players.reset();
  }

  void signedOutIsTheSignedOutError() {
    QCOMPARE(shown(), ClipState::idle());
    clips().toggle(QStringLiteral("vm-1"), TavuApi::voicemailAudioPath(QStringLiteral("vm-1")));
    QTRY_VERIFY(shown().error.has_value());
    QCOMPARE(shown(), (ClipState{std::nullopt, false, false, {}, {}, QStringLiteral("Signed out.")}));
  }

  void playsTheSessionsClipsAndKeepsThemPerUser() {
    PhoneSession sara = testing::sessionAt(phone);
    TestSession::of(*c).set(sara);
    play(QStringLiteral("vm-1"));
    QCOMPARE(shown(), (ClipState{QStringLiteral("vm-1"), false, true, milliseconds(0), milliseconds(3000), {}}));
    QCOMPARE(players->players.size(), std::size_t(1));  // one player for the run
    QCOMPARE(downloadsOf(QStringLiteral("vm-1")), 1);

    clips().toggle(QStringLiteral("vm-1"), TavuApi::voicemailAudioPath(QStringLiteral("vm-1")));
    QCOMPARE(shown(), ClipState::idle());
    play(QStringLiteral("vm-1"));
    QCOMPARE(downloadsOf(QStringLiteral("vm-1")), 1);  // the cached file

    // Someone else signs in on this computer: their clip is fetched for them, not taken from the
    // first user's cache.
    PhoneSession other = sara;
    other.profile->username = QStringLiteral("reza");
    TestSession::of(*c).set(other);
    clips().stop();
    play(QStringLiteral("vm-1"));
    QCOMPARE(downloadsOf(QStringLiteral("vm-1")), 2);
  }
};

TAVU_TEST_GUILESS_MAIN(ClipPlayerProviderTest)
#include "clip_player_provider_test.moc"
