// The shared server lists and their counts through the container, against the test telephone
// system: signed-out values, the paged history with loadMore, reloads, and the badge counts.
#include "core/api/tavu_api_exception.h"
#include "core/data/data_counts.h"
#include "core/data/directory_provider.h"
#include "core/data/history_controller.h"
#include "core/data/voicemail_provider.h"
#include "data_fixture.h"
#include "tests/suites/test_suite.h"

#include <QTest>

namespace tavu {

using testing::DataFixture;
using testing::Json;
using testing::waitTask;

namespace {

// These are the paths as the test telephone system records them, matched by requestsTo and
// lastQueryTo and passed to script.
const QByteArray kHistory = "/api/phone/history";
const QByteArray kVoicemail = "/api/phone/voicemails";

// Returns the call ids in list order, for comparing a page with an expected list.
QStringList idsOf(const HistoryPage &page) {
  QStringList ids;
  for (const CallRecord &call : page.calls) ids.append(call.id);
  return ids;
}

// The fixture's history calls from `first` on, `count` of them.
Json fixtureCalls(int first, int count) {
  // Copies `count` calls of the fixture history starting at index `first`. For example, (1, 4)
  // gives indices 1 to 4, whose first two repeat the last two calls of the first page.
  const Json all = DataFixture::fixture("history")["calls"];
  Json calls = Json::array();
  for (int i = first; i < first + count; ++i) calls.push_back(all[std::size_t(i)]);
  return calls;
}

// Builds a minimal inbound call. With neither flag, the outcome is NO ANSWER. byColleague sets
// ANSWERED and adds an answeredBy entry, and answered also adds the call's own disposition. The
// rows below show which of these count as missed.
Json inboundCall(const char *id, qint64 startedAt, bool answered, bool byColleague) {
  Json call = Json::object({{"id", id},
                            {"direction", "inbound"},
                            {"callerNumber", "09120000000"},
                            {"destinationNumber", "1001"},
                            {"rungExtensions", Json::array({"1001", "1003"})},
                            {"outcome", answered || byColleague ? "ANSWERED" : "NO ANSWER"},
                            {"startedAt", startedAt},
                            {"duration", 0}});
  if (byColleague) call["answeredBy"] = Json::array({Json::object({{"name", "Reza Karimi"}, {"extension", "1003"}})});
  if (answered) call["disposition"] = "ANSWERED";
  return call;
}

}  // namespace

// Each test gets a fresh fixture from init, so the container, clock, scripted answers and recorded
// requests never carry over between tests or rows.
class DataProvidersTest : public QObject {
  Q_OBJECT

  std::unique_ptr<DataFixture> f;

  HistoryController &history() { return f->c->notifier(historyProvider); }
  // Calls value() on the async value; callers use it only after the history has settled with data.
  HistoryPage historyPage() { return f->c->read(historyProvider).value(); }
  // Signs in and waits for the history's first page.
  void signInWithHistory() {
    f->signIn();
    // waitSettled alone would also pass on an error value, hence the separate hasValue check.
    QVERIFY(f->waitSettled(historyProvider));
    QVERIFY(f->c->read(historyProvider).hasValue());
  }

 private slots:
  void init() { f = std::make_unique<DataFixture>(); }
  void cleanup() { f.reset(); }

  void signedOutGivesEmptyValuesAndSigningInLoads() {
    // The listens keep both counts subscribed through the sign-in and the sign-out below.
    auto keepUnread = f->c->listen(unreadVoicemailProvider, [](int) {});
    auto keepMissed = f->c->listen(unseenMissedProvider, [](int) {});
    const auto checkSignedOut = [this] {
      QCOMPARE(f->c->read(directoryProvider).value(), DirectoryResult{});
      QVERIFY(f->c->read(voicemailProvider).value().isEmpty());
      QCOMPARE(f->c->read(historyProvider).value(), HistoryPage{});
      QCOMPARE(f->c->read(unreadVoicemailProvider), 0);
      QCOMPARE(f->c->read(unseenMissedProvider), 0);
    };
    checkSignedOut();
    // No request at all while signed out: each list returns its empty value before asking the API.
    QCOMPARE(f->phone.requests().size(), 0);

    f->signIn();
    QVERIFY(f->waitSettled(directoryProvider));
    QVERIFY(f->waitSettled(voicemailProvider));
    QVERIFY(f->waitSettled(historyProvider));
    const DirectoryResult directory = f->c->read(directoryProvider).value();
    QVERIFY(directory.live);
    QCOMPARE(directory.people.size(), 3);
    QCOMPARE(f->c->read(voicemailProvider).value().size(), 3);
    const HistoryPage first = historyPage();
    // The first page from the test system is three calls, next offset 3 and page 1, asked with
    // offset 0.
    QCOMPARE(idsOf(first), (QStringList{"1765090000.7", "1765080000.6", "1765070000.5"}));
    QCOMPARE(first.nextOffset, std::optional<std::int64_t>(3));
    QCOMPARE(first.page, 1);
    QCOMPARE(f->lastQueryTo(kHistory), QByteArray("offset=0"));
    // Two of the three fixture voicemails are new. One call of the first page is missed and counts
    // as unseen against the unchanged seen time.
    QCOMPARE(f->c->read(unreadVoicemailProvider), 2);
    QCOMPARE(f->c->read(unseenMissedProvider), 1);

    // A new session value (a refreshed profile, say) loads the history again.
    const int before = f->requestsTo(kHistory);
    // Setting the signed-in session again publishes a new session value. HistoryController::build
    // watches the whole session, so it asks for the first page once more.
    f->signIn();
    QVERIFY(f->waitSettled(historyProvider));
    QCOMPARE(f->requestsTo(kHistory), before + 1);

    f->signOut();
    checkSignedOut();
  }

  void failedLoadsAreErrorValues() {
    // A 503 with an error body becomes an error value carrying a TavuApiException. No data sits
    // beside it, since none had loaded before.
    f->script("/api/phone/directory", Json::object({{"error", "Directory is down."}}), 503);
    f->signIn();
    QVERIFY(f->waitSettled(directoryProvider));
    const auto value = f->c->read(directoryProvider);
    QVERIFY(value.errorIs<TavuApiException>());
    QVERIFY(!value.hasValue());
  }

  // Each list loads again on exactly its topics; the history drops the pages loadMore added.
  void listsReloadOnTheirTopics_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("topic");
    QTest::addColumn<bool>("reloads");
    // Each entry pairs a list with the topics it reloads on. Every other topic is a row that
    // expects no request; "inbox" and "other" reload none of the three lists.
    const QList<QPair<QString, QStringList>> lists{
        {"directory", {"calls", "status", "configuration", "directory", "connected"}},
        {"voicemails", {"voicemail", "connected"}},
        {"history", {"calls", "connected"}}};
    const QStringList topics{"calls", "status", "configuration", "directory", "voicemail", "inbox", "connected", "other"};
    // 3 lists times 8 topics gives 24 rows.
    for (const auto &[list, reloadTopics] : lists)
      for (const QString &topic : topics)
        QTest::addRow("%s on %s", qPrintable(list), qPrintable(topic)) << list << topic << reloadTopics.contains(topic);
  }
  void listsReloadOnTheirTopics() {
    QFETCH(QString, list);
    QFETCH(QString, topic);
    QFETCH(bool, reloads);
    // Listening keeps all three lists alive across the event, so a reload shows as a request to
    // its path.
    auto keepDirectory = f->c->listen(directoryProvider, [](const auto &) {});
    auto keepVoicemail = f->c->listen(voicemailProvider, [](const auto &) {});
    auto keepHistory = f->c->listen(historyProvider, [](const auto &) {});
    signInWithHistory();
    QVERIFY(f->waitSettled(directoryProvider));
    QVERIFY(f->waitSettled(voicemailProvider));
    // Loading a second page first means a history reload shows as the page count falling back to
    // 1.
    waitTask(history().loadMore());
    QCOMPARE(historyPage().page, 2);
    const QByteArray path = "/api/phone/" + list.toLatin1();
    const int before = f->requestsTo(path);

    // count adds the event, advances the manual clock by the debounce and flushes, so any reload
    // has started before the waits below.
    f->count(topic);
    QVERIFY(f->waitSettled(directoryProvider));
    QVERIFY(f->waitSettled(voicemailProvider));
    QVERIFY(f->waitSettled(historyProvider));
    // A topic that reloads the list gives exactly one more request; any other topic gives none.
    QCOMPARE(f->requestsTo(path), before + (reloads ? 1 : 0));
    if (list == QLatin1String("history")) QCOMPARE(historyPage().page, reloads ? 1 : 2);
  }

  void loadMore_data() {
    QTest::addColumn<std::optional<Json>>("answer");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<std::optional<std::int64_t>>("nextOffset");
    QTest::addColumn<int>("page");

    const QStringList first{"1765090000.7", "1765080000.6", "1765070000.5"};
    const auto none = std::optional<std::int64_t>();
    const auto at = [](std::int64_t offset) { return std::optional<std::int64_t>(offset); };
    // With no scripted answer, the test system answers with its own second page: three more calls
    // and next offset 6.
    QTest::newRow("the server's next page") << std::optional<Json>() << 200
                                             << first + QStringList{"1765060000.4", "1765050000.3", "1765040000.2"}
                                             << at(6) << 2;
    // The server's paging moved while we read: the new page starts with our last two records.
    QTest::newRow("repeats of the last two are left out")
        << std::optional<Json>(Json::object({{"calls", fixtureCalls(1, 4)}, {"nextOffset", 6}})) << 200
        << first + QStringList{"1765060000.4", "1765050000.3"} << at(6) << 2;
    // The same fixture call appears twice in one answer. appendPage drops only ids already in the
    // list, so both copies stay. With no nextOffset key, there is no next offset.
    Json twice = fixtureCalls(3, 1);
    twice.push_back(twice[0]);
    QTest::newRow("a repeat inside the received page stays")
        << std::optional<Json>(Json::object({{"calls", twice}})) << 200
        << first + QStringList{"1765060000.4", "1765060000.4"} << none << 2;
    // A next offset of 3 asked from offset 3 does not advance, so advancingOffset turns it into
    // none and paging stops.
    QTest::newRow("a next offset that does not advance is none")
        << std::optional<Json>(Json::object({{"calls", fixtureCalls(3, 1)}, {"nextOffset", 3}})) << 200
        << first + QStringList{"1765060000.4"} << none << 2;
    // A 500 and an unreadable record both make loadMore publish the page from before. That page
    // still has loadingMore false, page 1 and next offset 3.
    QTest::newRow("a failure keeps the list") << std::optional<Json>(Json::object({{"error", "Busy."}})) << 500
                                               << first << at(3) << 1;
    QTest::newRow("an unreadable page keeps the list")
        << std::optional<Json>(Json::object({{"calls", Json::array({Json::object({{"startedAt", 1}})})}})) << 200
        << first << at(3) << 1;
  }
  void loadMore() {
    QFETCH(std::optional<Json>, answer);
    QFETCH(int, status);
    QFETCH(QStringList, ids);
    QFETCH(std::optional<std::int64_t>, nextOffset);
    QFETCH(int, page);
    signInWithHistory();

    // Rows without an answer leave the test system's default second page.
    if (answer) f->script(kHistory, answer, status);
    waitTask(history().loadMore());
    // The next page is always asked at the first page's next offset, 3.
    QCOMPARE(f->lastQueryTo(kHistory), QByteArray("offset=3"));
    const HistoryPage after = historyPage();
    QCOMPARE(idsOf(after), ids);
    QCOMPARE(after.nextOffset, nextOffset);
    QCOMPARE(after.page, page);
    QVERIFY(!after.loadingMore);
    QVERIFY(!f->c->read(historyProvider).hasError());  // a failed next page is not reported
  }

  void loadMoreSendsNothingWithoutANextOffsetOrWhileLoading() {
    // This first page has two calls and no next offset, so loadMore returns before sending any
    // request.
    f->script(kHistory, Json::object({{"calls", fixtureCalls(0, 2)}}));
    signInWithHistory();
    QCOMPARE(historyPage().nextOffset, std::nullopt);
    const int asked = f->requestsTo(kHistory);
    waitTask(history().loadMore());
    QCOMPARE(f->requestsTo(kHistory), asked);

    // With a next offset: a second call while the first is loading asks nothing more.
    f->script(kHistory, std::nullopt, 200);  // the real first page again
    // invalidate reruns build. Build takes the unscripted first page, which has a next offset of 3
    // again.
    f->c->invalidate(historyProvider);
    QVERIFY(f->waitSettled(historyProvider));
    // The held answer waits until releaseHeld, so the running loadMore keeps loadingMore set
    // meanwhile.
    f->script(kHistory, std::nullopt, 200, true);
    auto running = history().loadMore();
    QTRY_COMPARE(f->phone.heldCount(), 1);
    QVERIFY(historyPage().loadingMore);
    // The second call returns at once on loadingMore. asked + 2 counts only the reloaded first
    // page and the one held next page.
    waitTask(history().loadMore());
    QCOMPARE(f->requestsTo(kHistory), asked + 2);
    f->phone.releaseHeld();
    waitTask(std::move(running));
    // Six calls: the three of the first page plus the three of the released second page.
    QCOMPARE(historyPage().calls.size(), 6);

    // While the first page loads again, its answer will replace the list: nothing is asked.
    f->script(kHistory, std::nullopt, 200, true);
    // The first page reloads with a held answer, so the state stays loading. loadMore therefore
    // returns early, and only the reload's own request is counted (asked + 3).
    f->c->invalidate(historyProvider);
    QVERIFY(f->c->read(historyProvider).isLoading());
    QTRY_COMPARE(f->phone.heldCount(), 1);
    waitTask(history().loadMore());
    QCOMPARE(f->requestsTo(kHistory), asked + 3);
    f->phone.releaseHeld();
    QVERIFY(f->waitSettled(historyProvider));
    // The reload's answer replaced the six-call list with a first page of three.
    QCOMPARE(historyPage().calls.size(), 3);
  }

  // A reload (server event, refresh button, new session) and a loadMore overlap: the fresh first
  // page must never grow by pages of the list it replaced.
  void aReloadWinsOverAnOlderLoadMore_data() {
    QTest::addColumn<bool>("reloadHeldToo");
    QTest::addColumn<int>("reloadStatus");
    QTest::newRow("the next page arrives after the fresh first page") << false << 200;
    QTest::newRow("the next page arrives while the reload runs") << true << 200;
    QTest::newRow("the reload fails") << false << 503;
  }
  void aReloadWinsOverAnOlderLoadMore() {
    QFETCH(bool, reloadHeldToo);
    QFETCH(int, reloadStatus);
    signInWithHistory();
    const QStringList before = idsOf(historyPage());

    // The next page is held, so this loadMore stays suspended while the reload begins.
    f->script(kHistory, std::nullopt, 200, true);
    auto running = history().loadMore();
    QTRY_COMPARE(f->phone.heldCount(), 1);

    const Json fresh = Json::object({{"calls", fixtureCalls(2, 3)}, {"nextOffset", 3}});
    // The fresh first page holds fixture calls at indices 2 to 4. An appended page from the older
    // list would therefore show up in the ids.
    if (reloadStatus == 200) f->script(kHistory, fresh, 200, reloadHeldToo);
    else f->script(kHistory, Json::object({{"error", "Down."}}), reloadStatus);
    f->c->invalidate(historyProvider);
    // The listen keeps the history watched while both held answers arrive.
    auto keep = f->c->listen(historyProvider, [](const auto &) {});
    // When the reload is held too, both requests wait together before the older next page is
    // released.
    if (reloadHeldToo) QTRY_COMPARE(f->phone.heldCount(), 2);
    else QVERIFY(f->waitSettled(historyProvider));

    f->phone.releaseHeld();  // the older next page first
    // When loadMore resumes, the build it read at its start is no longer mounted, so the page it
    // received is dropped.
    waitTask(std::move(running));
    QVERIFY(f->waitSettled(historyProvider));
    const auto value = f->c->read(historyProvider);
    const HistoryPage page = value.value();
    QVERIFY(!page.loadingMore);
    // Every row ends with page 1 and loadingMore false. The dropped next page never counts, and on
    // failure the catch in build cleared loadingMore on the kept page.
    QCOMPARE(page.page, 1);
    if (reloadStatus == 200) {
      QCOMPARE(idsOf(page), (QStringList{"1765070000.5", "1765060000.4", "1765050000.3"}));
    } else {
      // The failed reload leaves an error value that still carries the page from before.
      QVERIFY(value.hasError());
      QCOMPARE(idsOf(page), before);
      // The kept page can still be extended.
      const int asked = f->requestsTo(kHistory);
      // With loadingMore cleared and the state no longer loading, the kept page can ask for its
      // next page.
      waitTask(history().loadMore());
      QCOMPARE(f->requestsTo(kHistory), asked + 1);
      QCOMPARE(historyPage().page, 2);
    }
  }

  // What a screen shows through settled: nothing yet while the first page of the session loads,
  // then the old page while a reload runs and after it failed.
  void theHistoryShownThroughReloads() {
    // The session's first page is held, so settled has no earlier value to show and stays loading.
    f->script(kHistory, std::nullopt, 200, true);
    f->signIn();
    auto keep = f->c->listen(historyProvider, [](const auto &) {});
    QTRY_COMPARE(f->phone.heldCount(), 1);
    QVERIFY(state::settled(f->c->read(historyProvider)).isLoading());
    QVERIFY(!state::settled(f->c->read(historyProvider)).hasValue());
    f->phone.releaseHeld();
    QVERIFY(f->waitSettled(historyProvider));
    const HistoryPage first = historyPage();

    // A held reload that fails after data: the read is loading, yet settled gives the first page
    // both while it runs and after it fails.
    f->script(kHistory, Json::object({{"error", "Down."}}), 503, true);
    f->count(QStringLiteral("calls"));
    QTRY_COMPARE(f->phone.heldCount(), 1);
    QVERIFY(f->c->read(historyProvider).isLoading());
    QCOMPARE(state::settled(f->c->read(historyProvider)), state::AsyncValue<HistoryPage>::data(first));
    f->phone.releaseHeld();
    QVERIFY(f->waitSettled(historyProvider));
    QVERIFY(f->c->read(historyProvider).hasError());
    QCOMPARE(state::settled(f->c->read(historyProvider)), state::AsyncValue<HistoryPage>::data(first));
  }

  void unseenMissedCountsAfterTheSeenTime_data() {
    QTest::addColumn<Json>("call");
    QTest::addColumn<qint64>("seenAt");
    QTest::addColumn<int>("count");
    const qint64 t = 1765070000;
    // startedAt is in seconds and the seen time in milliseconds. Here t * 1000 equals the start,
    // which is not strictly after it, so the count is 0. t * 1000 - 1 gives 1, and a seen time
    // 5000 ms later gives 0.
    QTest::newRow("started exactly at the seen time") << inboundCall("a", t, false, false) << t * 1000 << 0;
    QTest::newRow("started a millisecond after it") << inboundCall("a", t, false, false) << t * 1000 - 1 << 1;
    QTest::newRow("started before it") << inboundCall("a", t, false, false) << t * 1000 + 5000 << 0;
    // A call answered by the user or by a colleague is not missed, so it never counts, even with a
    // seen time of 0.
    QTest::newRow("answered by a colleague") << inboundCall("a", t, false, true) << qint64(0) << 0;
    QTest::newRow("answered") << inboundCall("a", t, true, false) << qint64(0) << 0;
  }
  void unseenMissedCountsAfterTheSeenTime() {
    QFETCH(Json, call);
    QFETCH(qint64, seenAt);
    QFETCH(int, count);
    f->script(kHistory, Json::object({{"calls", Json::array({call})}}));
    // The seen time comes from the manual clock through markSeen, so the clock is set first.
    f->clock->setNow(QDateTime::fromMSecsSinceEpoch(seenAt));
    f->c->notifier(recentsSeenProvider).markSeen();
    auto keep = f->c->listen(unseenMissedProvider, [](int) {});
    signInWithHistory();
    QCOMPARE(f->c->read(unseenMissedProvider), count);
  }

  void unseenMissedFollowsLoadedPagesAndTheSeenTime() {
    f->c->notifier(recentsSeenProvider).markSeen();  // at 0: every missed call is unseen
    QList<int> counts;
    // Records each count the listener receives.
    auto keep = f->c->listen(unseenMissedProvider, [&counts](int n) { counts.append(n); });
    signInWithHistory();
    waitTask(history().loadMore());
    f->c->flush();
    waitTask(history().loadMore());  // the third page holds a missed call to the second line
    f->c->flush();
    QCOMPARE(historyPage().calls.size(), 7);
    // A seen time later than the start of every loaded call brings the count to 0.
    f->clock->setNow(QDateTime::fromMSecsSinceEpoch(1765090001000));
    f->c->notifier(recentsSeenProvider).markSeen();
    f->c->flush();
    // The count is 1 after the first page, still 1 after the second page, 2 after the third page
    // and 0 after markSeen. The unchanged count after the second page reached the listener as no
    // new value.
    QCOMPARE(counts, (QList<int>{1, 2, 0}));
  }

  void unreadVoicemailHoldsThroughAReload() {
    QList<int> counts;
    auto keep = f->c->listen(unreadVoicemailProvider, [&counts](int n) { counts.append(n); });
    f->signIn();
    QVERIFY(f->waitSettled(voicemailProvider));
    f->c->flush();
    QCOMPARE(f->c->read(unreadVoicemailProvider), 2);  // three voicemails, two new

    Json all = DataFixture::fixture("voicemails");
    // The same list is scripted again, held. While the reload runs, the count stays 2 because the
    // previous data stays inside the loading value.
    f->script(kVoicemail, all, 200, true);  // the same list
    f->c->invalidate(voicemailProvider);
    f->c->flush();
    QTRY_COMPARE(f->phone.heldCount(), 1);
    QVERIFY(f->c->read(voicemailProvider).isLoading());
    QCOMPARE(f->c->read(unreadVoicemailProvider), 2);
    f->phone.releaseHeld();
    QVERIFY(f->waitSettled(voicemailProvider));
    f->c->flush();

    // Marking the first voicemail read drops the count to 1. Across the whole test the listener
    // saw only 2 and then 1, with no 0 during the held reload.
    all["voicemails"][0]["status"] = "read";
    f->script(kVoicemail, all);
    f->c->invalidate(voicemailProvider);
    QVERIFY(f->waitSettled(voicemailProvider));
    f->c->flush();
    QCOMPARE(counts, (QList<int>{2, 1}));
  }
};

}  // namespace tavu

TAVU_TEST_GUILESS_MAIN(tavu::DataProvidersTest)
#include "data_providers_test.moc"
