/*
 * Drives ClipPlayer against a loopback HTTP server and a fake media player that records its calls
 * in a shared journal. Each test builds a Fixture. Its server counts downloads, so tests can check
 * caching. Its optional source can be cleared to act as signed out. Its fake player lets the test
 * decide when loading finishes, fails, reaches a position or completes. Opening a clip downloads
 * the audio into the temporary cache and hands the file to the player; the test then finishes
 * loading to move the state from loading to playing.
 */
#include "core/audio/clip_player.h"
#include "platform/audio/testing/fake_audio_player.h"
#include "tests/suites/test_suite.h"

#include <QHttpServer>
#include <QHttpServerResponse>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <qcoro/qcorotask.h>

using namespace tavu;
using platform::testing::FakeAudioPlayer;
using std::chrono::milliseconds;

namespace {

// A loopback server with two clips: "v1" (a playable 100-byte file) and "empty" (44 bytes).
struct AudioServer {
  QHttpServer http;
  // Counts every request to the audio route, whatever its answer, so tests can tell a cached open
  // from one that downloads again.
  int downloads = 0;
  quint16 port = 0;

  AudioServer() {
    // The route's argument is the clip id: "empty" answers with 44 bytes, "gone" with a 404, and
    // any other id with 100 bytes.
    http.route(QStringLiteral("/api/phone/voicemails/<arg>/audio"), [this](const QString &id) {
      ++downloads;
      if (id == QLatin1String("empty")) return QHttpServerResponse("audio/wav", QByteArray(44, 'x'));
      if (id == QLatin1String("gone")) return QHttpServerResponse(QHttpServerResponder::StatusCode::NotFound);
      return QHttpServerResponse("audio/wav", QByteArray(100, 'x'));
    });
    // Port 0 lets the system pick a free port; listen returns it, and source() builds the API
    // address from it.
    port = http.listen(QHostAddress::LocalHost, 0);
  }
  // Each call makes a fresh ClipSource for the given user on this server, all with the same token.
  ClipSource source(const QString &user = QStringLiteral("sara")) {
    return {TavuApi(QStringLiteral("http://127.0.0.1:%1").arg(port), QStringLiteral("token")), user};
  }
};

struct Fixture {
  AudioServer server;
  QTemporaryDir cache;
  QStringList journal;
  FakeAudioPlayer *player = nullptr;
  std::optional<ClipSource> source;
  std::unique_ptr<ClipPlayer> clips;

  Fixture() {
    source = server.source();
    auto fake = std::make_unique<FakeAudioPlayer>(1, &journal);
    // Keeps a raw pointer before ownership moves into the ClipPlayer, so tests can still drive the
    // fake afterwards.
    player = fake.get();
    // The player gets a lambda that reads `source` on each call, so resetting it later makes the
    // next open behave as signed out.
    clips = std::make_unique<ClipPlayer>(std::move(fake), [this] { return source; }, cache.path());
  }
  // Opens a clip and plays the media stack's part once the file is handed over.
  void open(const QString &id) {
    auto task = clips->open(id, TavuApi::voicemailAudioPath(id));
    // Waits until the downloaded file reaches the player or loading has ended, so finishLoading
    // below is only called while a load is still in progress.
    QTRY_VERIFY(!player->source().isEmpty() || !clips->state().loading);
    // The 4200 ms given here becomes the state's length once loading finishes.
    if (clips->state().loading) player->finishLoading(milliseconds(4200));
    QCoro::waitFor(std::move(task));
  }
};

}  // namespace

class ClipPlayerTest : public QObject {
  Q_OBJECT
 private slots:
  void opensDownloadsOnceAndPlays() {
    Fixture f;
    QSignalSpy states(f.clips.get(), &ClipPlayer::stateChanged);
    f.open(QStringLiteral("v1"));
    // The fields in order are id, loading, playing, position, length and error: after the open, v1
    // plays at 0 of 4200 ms.
    QCOMPARE(f.clips->state(), (ClipState{QStringLiteral("v1"), false, true, milliseconds(0), milliseconds(4200), {}}));
    QVERIFY(f.player->isPlaying());
    // The first stateChanged signal already carried loading, before playback began.
    QCOMPARE(states.first().first().value<ClipState>().loading, true);
    QCOMPARE(f.server.downloads, 1);

    // A clip that plays to its end returns the player to idle.
    f.player->complete();
    QCOMPARE(f.clips->state(), ClipState::idle());
    f.open(QStringLiteral("v1"));  // cached: no second download
    QCOMPARE(f.server.downloads, 1);
    QVERIFY(f.player->isPlaying());
  }

  // Each row names a clip id, whether the fixture stays signed in, and the exact error text
  // expected in the state.
  void failures_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<QString>("error");
    QTest::newRow("empty recording") << "empty" << true << "This recording is empty.";
    QTest::newRow("signed out") << "v1" << false << "Signed out.";
    QTest::newRow("missing") << "gone" << true << "Audio is unavailable (404).";
  }
  void failures() {
    QFETCH(QString, id);
    QFETCH(bool, signedIn);
    QFETCH(QString, error);
    Fixture f;
    // Clearing the optional makes the source lambda return nothing, which the player reports as
    // signed out.
    if (!signedIn) f.source.reset();
    QCoro::waitFor(f.clips->open(id, TavuApi::voicemailAudioPath(id)));
    // A failed open leaves no id, neither loading nor playing, and only the error text.
    QCOMPARE(f.clips->state(), (ClipState{{}, false, false, {}, {}, error}));
    QVERIFY(!f.player->isPlaying());
  }

  void toggleTwiceWhileLoadingNeverPlays() {
    Fixture f;
    const QString path = TavuApi::voicemailAudioPath(QStringLiteral("v1"));
    // toggle starts the open without waiting, so loading is already true when it returns.
    f.clips->toggle(QStringLiteral("v1"), path);
    QVERIFY(f.clips->state().loading);
    f.clips->toggle(QStringLiteral("v1"), path);  // stops it while it downloads
    QCOMPARE(f.clips->state(), ClipState::idle());
    // The request already sent still reaches the server once.
    QTRY_COMPARE(f.server.downloads, 1);
    // Gives the late download time to arrive; it must neither start playback nor change the idle
    // state.
    QTest::qWait(50);
    QVERIFY(!f.player->isPlaying());
    QCOMPARE(f.clips->state(), ClipState::idle());
  }

  void togglingAnotherClipReplacesThePlayingOne() {
    Fixture f;
    f.open(QStringLiteral("v1"));
    // Toggling a clip other than the one playing switches to loading that clip.
    f.clips->toggle(QStringLiteral("v2"), TavuApi::voicemailAudioPath(QStringLiteral("v2")));
    QCOMPARE(f.clips->state(), (ClipState{QStringLiteral("v2"), true, false, {}, {}, {}}));
    QVERIFY(!f.player->isPlaying());  // the first clip stopped at once
    // The cache file name carries the clip id between "tavu-" and "-", as
    // cacheFilesAreScopedAndDistinct also checks.
    QTRY_VERIFY(f.player->source().contains(QStringLiteral("/tavu-v2-")));
    f.player->finishLoading(milliseconds(900));
    QTRY_VERIFY(f.clips->state().playing);
    // Position is zero and length is the 900 ms passed to finishLoading.
    QCOMPARE(f.clips->state(), (ClipState{QStringLiteral("v2"), false, true, {}, milliseconds(900), {}}));
    QVERIFY(f.player->isPlaying());
    // One download for v1 and one for v2.
    QCOMPARE(f.server.downloads, 2);

    // Toggling the clip that is playing stops it.
    f.clips->toggle(QStringLiteral("v2"), TavuApi::voicemailAudioPath(QStringLiteral("v2")));
    QCOMPARE(f.clips->state(), ClipState::idle());
    QVERIFY(!f.player->isPlaying());
  }

  // The media stack reports a file it cannot play once only; the next play of that clip must
  // hand the (cached, not downloaded again) file over afresh and end in the error again, never
  // in a "playing" that never ends.
  void aFileThatFailedIsHandedOverAfresh_data() {
    QTest::addColumn<bool>("whileLoading");
    QTest::newRow("cannot be opened") << true;
    QTest::newRow("fails once playing") << false;
  }
  void aFileThatFailedIsHandedOverAfresh() {
    QFETCH(bool, whileLoading);
    Fixture f;
    const QString path = TavuApi::voicemailAudioPath(QStringLiteral("v1"));
    for (int attempt = 1; attempt <= 2; ++attempt) {
      // Counts the .wav sources handed to the player so far, so the wait below proves a new
      // hand-over on each attempt, the second one from cache.
      const int handedOver = f.journal.filter(QRegularExpression(QStringLiteral("source .*\\.wav$"))).size();
      auto task = f.clips->open(QStringLiteral("v1"), path);
      QTRY_COMPARE(f.journal.filter(QRegularExpression(QStringLiteral("source .*\\.wav$"))).size(), handedOver + 1);
      if (whileLoading) {
        // Failing before loading finishes ends the open with the error.
        f.player->fail(QStringLiteral("unsupported format"));
        QCoro::waitFor(std::move(task));
      } else {
        f.player->finishLoading(milliseconds(4200));
        QCoro::waitFor(std::move(task));
        QVERIFY(f.clips->state().playing);
        // Failing after playback began turns the playing state into the same error.
        f.player->fail(QStringLiteral("unsupported format"));
      }
      QCOMPARE(f.clips->state(),
               (ClipState{{}, false, false, {}, {}, QStringLiteral("Could not play this clip (unsupported format).")}));
    }
    // Both attempts used the one cached download.
    QCOMPARE(f.server.downloads, 1);
  }

  void positionAndLengthUpdates() {
    Fixture f;
    f.open(QStringLiteral("v1"));
    // The fake reports a position of 1500 ms, which the state takes on while still playing.
    f.player->reachPosition(milliseconds(1500));
    QCOMPARE(f.clips->state().position, milliseconds(1500));
    QVERIFY(f.clips->state().playing);
  }

  void cacheFilesAreScopedAndDistinct() {
    AudioServer server;
    const ClipSource sara = server.source(QStringLiteral("sara"));
    const ClipSource reza = server.source(QStringLiteral("reza"));
    // The id "a/b c" has its slash and space replaced by underscores in the file name.
    const QString a = ClipPlayer::cacheFile("/tmp", sara, "a/b c");
    QVERIFY2(a.contains("/tavu-a_b_c-"), qPrintable(a));
    QVERIFY(a.endsWith(".wav"));
    // Ids that only match after that replacement still get different files, so the name holds more
    // than the cleaned id.
    QVERIFY(a != ClipPlayer::cacheFile("/tmp", sara, "a_b_c"));  // same once made safe
    QVERIFY(a != ClipPlayer::cacheFile("/tmp", reza, "a/b c"));  // another user's cache
    // The same user on the same server gets the same path, even from a ClipSource made anew.
    QCOMPARE(a, ClipPlayer::cacheFile("/tmp", server.source(QStringLiteral("sara")), "a/b c"));
  }
};

TAVU_TEST_GUILESS_MAIN(ClipPlayerTest)
#include "clip_player_test.moc"
