// The recording player's view-model with fake audio players over the test telephone system's
// recordings: which channels it offers, playing them in step with one audible, switching without
// losing the place, skipping, the end of the recording, and the failures (no channel, no client,
// a failed download, the dialog closed while loading).

#include "core/audio/clip_player_provider.h"
#include "core/audio/sound_providers.h"
#include "core/data/tests/data_fixture.h"
#include "features/recents/recording_player_model.h"
#include "platform/audio/testing/fake_audio_player.h"
#include "tests/suites/test_suite.h"

#include <QAbstractItemModelTester>
#include <QTest>

using namespace tavu;
using namespace std::chrono_literals;
using platform::testing::FakeAudioPlayer;
using platform::testing::FakeAudioPlayerFactory;
using testing::DataFixture;
using testing::Json;

namespace {

// Builds an answered inbound call whose recordings list names the channels that are served. The
// duration is in seconds: the test that passes 42 expects a shown total of 42000 ms.
CallRecord recorded(const QString &id, QStringList recordings, std::int64_t duration = 95) {
  CallRecord call;
  call.id = id;
  call.direction = CallRecordDirection::inbound;
  call.number = QStringLiteral("09121234567");
  call.answered = true;
  call.duration = duration;
  call.recordings = std::move(recordings);
  return call;
}

}  // namespace

// Each test builds a fresh fixture and model in init. The temporary cache folder and the fake
// player factory live for the whole test case, so the factory's state is cleared between tests.
class RecordingPlayerModelTest : public QObject {
  Q_OBJECT

  QTemporaryDir cache;
  // The factory is handed to the fixture as the audio player factory, so every player the model
  // makes is a FakeAudioPlayer that the test drives and whose actions land in the journal.
  FakeAudioPlayerFactory factory;
  std::unique_ptr<DataFixture> f;
  std::unique_ptr<RecordingPlayerModel> model;

  // The cast holds only because the factory override makes every player a fake. Index order is the
  // model's player order, which follows the offered channels: player 0 is the channel heard first.
  FakeAudioPlayer *player(int i) { return static_cast<FakeAudioPlayer *>(model->players().at(size_t(i))); }
  // Counts every recording download the fixture has seen so far. Comparing counts before and after
  // an opening tells a cached file from a fresh download.
  int recordingRequests() {
    int n = 0;
    for (const auto &r : f->phone.requests()) n += r.path.startsWith("/api/phone/recordings/") ? 1 : 0;
    return n;
  }
  // The history of the test telephone system holds the call, so its recordings are served.
  void serve(const CallRecord &call) {
    // The channels go to the server as plain strings. The other record fields are fixed, so only
    // the id, duration and channels vary between calls.
    Json recordings = Json::array();
    for (const QString &channel : call.recordings) recordings.push_back(channel.toStdString());
    QVERIFY(f->admin(QStringLiteral("/admin/history"),
                     Json::object({{"record", Json::object({{"id", call.id.toStdString()}, {"direction", "inbound"},
                                                            {"callerNumber", "09121234567"}, {"startedAt", 1765090000},
                                                            {"duration", call.duration}, {"recordings", recordings}})}})));
  }
  // The record is set before attach, so the model already has the call when it joins the container
  // and starts loading.
  void openModel(const CallRecord &call) {
    model = std::make_unique<RecordingPlayerModel>();
    model->setRecord(QVariant::fromValue(call));
    model->attach(*f->c);
  }
  // Opens the player on the call and lets each fake player report its file open with `lengths`.
  void openLoaded(const CallRecord &call, QList<std::chrono::milliseconds> lengths) {
    // The wait also ends on an error, so a load failure is reported by QVERIFY2 with the model's
    // own message rather than as a timeout.
    openModel(call);
    QVERIFY(QTest::qWaitFor([&] { return int(model->players().size()) == int(lengths.size()) || !model->error().isEmpty(); }, 5000));
    QVERIFY2(model->error().isEmpty(), qPrintable(model->error()));
    // Each fake reports its file open with the given length, in player order. The model is ready
    // only after all of them have reported.
    for (int i = 0; i < lengths.size(); ++i) player(i)->finishLoading(lengths[i]);
    QVERIFY(QTest::qWaitFor([&] { return model->ready(); }, 5000));
  }

 private slots:
  // The factory outlives each test, so its journal and players from the previous test are dropped
  // first. The overrides make the model use fake players and cache files under the temporary
  // folder.
  void init() {
    factory.journal.clear();
    factory.players.clear();
    f = std::make_unique<DataFixture>(QList<state::Override>{
        audioPlayerFactoryProvider.overrideWithValue<platform::AudioPlayerFactory *>(&factory),
        clipCacheFolderProvider.overrideWithValue(cache.path())});
    f->signIn();
  }
  // The model is dropped before the fixture because it is attached to the fixture's container.
  void cleanup() {
    model.reset();
    f.reset();
  }

  // Channels are offered in the order mixed, in, out, whatever the served order: for example
  // {"out", "mixed"} gives {"mixed", "out"}. The first offered channel is chosen. A single channel
  // gives an empty select.
  void offersTheAvailableChannelsInOrder_data() {
    QTest::addColumn<QStringList>("recordings");
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<QString>("first");
    QTest::newRow("only in") << QStringList{"in"} << QStringList{} << "in";
    QTest::newRow("out and mixed") << QStringList{"out", "mixed"} << QStringList{"mixed", "out"} << "mixed";
    QTest::newRow("all three") << QStringList{"in", "out", "mixed"} << QStringList{"mixed", "in", "out"} << "mixed";
  }
  void offersTheAvailableChannelsInOrder() {
    QFETCH(QStringList, recordings);
    QFETCH(QStringList, offered);
    QFETCH(QString, first);
    const CallRecord call = recorded("r1", recordings);
    serve(call);
    QList<std::chrono::milliseconds> lengths;
    // The lengths come out as 6000, 5000 and 4000 ms in player order. The expected total of 6000
    // ms is therefore the first player's length.
    for (qsizetype i = 0; i < recordings.size(); ++i) lengths.append(6000ms - i * 1000ms);
    openLoaded(call, lengths);
    QStringList shown;
    // While it lives, the tester checks the channels model's signals and indexes and reports any
    // breach as a QtTest failure.
    QAbstractItemModelTester tester(model->channels(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    for (const SelectOption &option : model->channels()->rows()) shown.append(option.value.toString());
    QCOMPARE(shown, offered);
    QCOMPARE(model->channel(), first);
    // Every channel plays, only the first is heard.
    for (int i = 0; i < recordings.size(); ++i) {
      QVERIFY(player(i)->isPlaying());
      QCOMPARE(player(i)->volume(), i == 0 ? 1.0 : 0.0);
    }
    QVERIFY(model->playing());
    QCOMPARE(model->shownTotal(), 6000ms);
  }

  void switchingKeepsThePlace_data() {
    QTest::addColumn<int>("apart");
    QTest::addColumn<bool>("seeks");
    // The gap is the chosen channel's distance from the lead at 3000 ms. Gaps of 100 ms and 120 ms
    // behind are left alone, while 130 ms either way makes the model seek the new channel to the
    // lead's place.
    QTest::newRow("100 ms apart") << 100 << false;
    QTest::newRow("120 ms apart") << -120 << false;
    QTest::newRow("130 ms apart") << 130 << true;
    QTest::newRow("130 ms behind") << -130 << true;
  }
  void switchingKeepsThePlace() {
    QFETCH(int, apart);
    QFETCH(bool, seeks);
    const CallRecord call = recorded("r2", {"mixed", "in", "out"});
    serve(call);
    openLoaded(call, {6000ms, 5000ms, 4000ms});
    player(0)->reachPosition(3000ms);
    player(1)->reachPosition(3000ms + std::chrono::milliseconds(apart));
    // The journal is cleared here, so the check below sees only what choosing the channel did.
    factory.journal.clear();
    model->choose(QStringLiteral("in"));
    QCOMPARE(model->channel(), QStringLiteral("in"));
    QCOMPARE(player(0)->volume(), 0.0);
    QCOMPARE(player(1)->volume(), 1.0);
    QCOMPARE(factory.journal.contains(QStringLiteral("p3 seek 3000")), seeks);
    // The new channel leads: its position is the dialog's.
    player(1)->reachPosition(3500ms);
    // After the switch, the dialog's position follows player 1. Player 0 moving to 4800 ms leaves
    // it at 3500 ms.
    QCOMPARE(model->position(), 3500ms);
    player(0)->reachPosition(4800ms);
    QCOMPARE(model->position(), 3500ms);
  }

  // The lead is 30000 ms long and the second player 28000 ms. Forward from 25000 ms stops at 30000
  // ms, and the second player is moved there too. Back from 4000 ms stops at 0.
  void skipsStayWithinTheRecording() {
    const CallRecord call = recorded("r3", {"mixed", "in"});
    serve(call);
    openLoaded(call, {30000ms, 28000ms});
    player(0)->reachPosition(25000ms);
    model->forward();
    QCOMPARE(model->position(), 30000ms);
    QCOMPARE(player(1)->position(), 30000ms);
    player(0)->reachPosition(4000ms);
    model->back();
    QCOMPARE(model->position(), 0ms);
    // A drag to half of 30000 ms shows "0:15" at once but seeks nothing. A position report during
    // the drag does not move the slider. Release then seeks both players to 15000 ms.
    model->drag(0.5);
    QCOMPARE(model->positionText(), QStringLiteral("0:15"));
    player(0)->reachPosition(9000ms);  // the slider keeps the drag
    QCOMPARE(model->sliderValue(), 0.5);
    model->release();
    QCOMPARE(player(0)->position(), 15000ms);
    QCOMPARE(player(1)->position(), 15000ms);
  }

  // Only the lead, 4000 ms long, completes. The players of 5000 and 6000 ms are still paused and
  // rewound to 0 with it.
  void theEndPausesEveryPlayerAtTheStart() {
    const CallRecord call = recorded("r4", {"mixed", "in", "out"});
    serve(call);
    openLoaded(call, {4000ms, 5000ms, 6000ms});
    player(0)->reachPosition(3900ms);
    player(0)->complete();
    QVERIFY(!model->playing());
    QCOMPARE(model->position(), 0ms);
    for (int i = 0; i < 3; ++i) {
      QVERIFY2(!player(i)->isPlaying(), qPrintable(QString::number(i)));
      QCOMPARE(player(i)->position(), 0ms);
    }
  }

  // The lead reports a length of 0 ms, so the shown total falls back to the call's 42 seconds,
  // which is 42000 ms.
  void leadWithoutDurationShowsTheCallsDuration() {
    const CallRecord call = recorded("r5", {"in"}, 42);
    serve(call);
    openLoaded(call, {0ms});
    QCOMPARE(model->shownTotal(), 42000ms);
    QCOMPARE(model->totalText(), QStringLiteral("0:42"));
  }

  // In the "none" row only a "video" channel is served, which the model does not offer. In the
  // "download" row the expected message is the same text the scripted 404 carries. In the "play"
  // row the second player fails after the first has loaded.
  void failuresShowAnError_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("error");
    QTest::newRow("no channel") << "none" << "This call has no recording to play.";
    QTest::newRow("no client") << "signedOut" << "Signed out.";
    QTest::newRow("a download fails") << "download" << "This recording is no longer available.";
    QTest::newRow("a file cannot be played") << "play" << "Could not load this recording (bad file).";
  }
  void failuresShowAnError() {
    QFETCH(QString, how);
    QFETCH(QString, error);
    const CallRecord call = recorded("r6", how == "none" ? QStringList{"video"} : QStringList{"mixed", "in"});
    serve(call);
    if (how == "signedOut") f->signOut();
    if (how == "download")
      f->script("/api/phone/recordings/r6/in", Json::object({{"error", "This recording is no longer available."}}), 404);
    openModel(call);
    if (how == "play") {
      QVERIFY(QTest::qWaitFor([&] { return model->players().size() == 2; }, 5000));
      player(0)->finishLoading(1000ms);
      player(1)->fail(QStringLiteral("bad file"));
    }
    QVERIFY(QTest::qWaitFor([&] { return !model->error().isEmpty(); }, 5000));
    QCOMPARE(model->error(), error);
    QVERIFY(!model->ready());
    QVERIFY(!model->playing());
    // Play and a channel switch are both tried after the failure. The model must still not be
    // playing.
    model->togglePlay();
    model->choose(QStringLiteral("in"));
    QVERIFY(!model->playing());
  }

  void closedWhileLoadingMakesNoPlayer() {
    const CallRecord call = recorded("r7", {"mixed", "in", "out"});
    serve(call);
    // The trailing true makes the phone hold this response, as the wait on heldCount then shows.
    // The "out" download is still pending when the model closes.
    f->script("/api/phone/recordings/r7/out", std::nullopt, 200, true);
    openModel(call);
    QVERIFY(QTest::qWaitFor([&] { return f->phone.heldCount() == 1; }, 5000));
    // Players made so far are noted. Releasing the held download after close must add none, and
    // the model must hold none.
    const size_t made = factory.players.size();
    model->close();
    f->phone.releaseHeld();
    QTest::qWait(100);
    QCOMPARE(factory.players.size(), made);
    QVERIFY(model->players().empty());
    // The model is dropped and the event loop runs briefly, so any work still pending from the
    // released download would run against a destroyed model.
    model.reset();  // nothing left running touches the model
    QTest::qWait(20);
  }

  void closingReleasesEveryPlayer() {
    const CallRecord call = recorded("r8", {"mixed", "in", "out"});
    serve(call);
    // The journal is cleared after loading, so only close's actions are counted: three players
    // give three dispose entries.
    openLoaded(call, {1000ms, 1000ms, 1000ms});
    factory.journal.clear();
    model->close();
    QVERIFY(model->players().empty());
    QCOMPARE(factory.journal.filter(QStringLiteral("dispose")).size(), 3);
  }

  void aSecondOpeningPlaysTheCachedFiles() {
    const CallRecord call = recorded("r9", {"mixed", "in"});
    serve(call);
    openLoaded(call, {1000ms, 1000ms});
    // Two channels make two downloads. Reopening the same call reads both from the cache, so the
    // count stays at 2.
    QCOMPARE(recordingRequests(), 2);
    model.reset();
    openLoaded(call, {1000ms, 1000ms});
    QCOMPARE(recordingRequests(), 2);
    // A file of a bare header is fetched again.
    QFile file(player(1)->source());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray(44, '\0'));
    file.close();
    model.reset();
    openLoaded(call, {1000ms, 1000ms});
    QCOMPARE(recordingRequests(), 3);
  }

  void signingOutRemovesTheCachedAudio() {
    // Holds a listener on the cleanup provider for the whole test. The test then expects signing
    // out to remove the cached audio.
    auto keep = f->c->listen(audioCacheCleanupProvider, [](bool) {});
    const CallRecord call = recorded("r10", {"mixed"});
    serve(call);
    openLoaded(call, {1000ms});
    const QString file = player(0)->source();
    QVERIFY(QFileInfo::exists(file));
    model.reset();
    f->signOut();
    // The flush lets the container finish the work started by sign-out before the checks. Both the
    // file and its folder must be gone.
    f->c->flush();
    QVERIFY(!QFileInfo::exists(file));
    QVERIFY(!QFileInfo::exists(QFileInfo(file).absolutePath()));
  }
};

TAVU_TEST_MAIN(RecordingPlayerModelTest)
#include "recording_player_model_test.moc"
