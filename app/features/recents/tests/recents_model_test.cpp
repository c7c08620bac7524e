// The call history's view-model against the test telephone system: what the body and the footer
// show, the automatic loading of further pages for a narrowed view, a failing page that stops it
// until something changes, a reload racing a page in flight, the rows of a day with a run, and
// the jump to a caller's voicemail. Events and time on a manual clock, answers held back.

#include "core/api/event_topics.h"
#include "core/data/history_controller.h"
#include "core/data/tests/data_fixture.h"
#include "core/data/voicemail_provider.h"
#include "core/navigation/navigation.h"
#include "core/navigation/voicemail_focus.h"
#include "features/recents/recents_model.h"
#include "tests/suites/test_suite.h"

#include <QAbstractItemModelTester>
#include <QTest>

using namespace tavu;
using testing::DataFixture;
using testing::Json;

namespace {

// Drives RecentsModel against a DataFixture whose history endpoint serve configures, with kHistory
// as the path whose requests are counted. Each test serves records, then open fixes the clock,
// signs in, attaches a fresh model and waits until it leaves Face::Loading. The test then acts on
// the model and checks its rows, face and footer, the history provider's page and the fixture's
// request count. footers records every footer value at each changed emission, so tests can inspect
// what was shown along the way. settle polls the provider until no further automatic page is asked
// for.
const QByteArray kHistory = "/api/phone/history";
using Face = RecentsModel::Face;
using Footer = RecentsModel::Footer;

// `count` calls a minute apart from 2026-03-02 11:00 backwards; every `missedEvery`-th one
// (counting from 1) is a missed call, the others answered outgoing calls.
Json history(int count, int missedEvery, const char *prefix = "c") {
  Json calls = Json::array();
  const qint64 start = QDateTime(QDate(2026, 3, 2), QTime(11, 0)).toSecsSinceEpoch();
  for (int i = 1; i <= count; ++i) {
    // missedEvery 0 short-circuits before the modulo, so it means no missed calls rather than a
    // division by zero; with missedEvery 4 the calls at i = 4, 8, 12 and so on are missed.
    const bool missed = missedEvery > 0 && i % missedEvery == 0;
    const std::string id = prefix + std::to_string(i);
    // Each remote number is built from 1000 + i, so no two calls share a number; a missed call
    // carries the remote party as caller, an answered one as destination.
    calls.push_back(missed ? Json::object({{"id", id}, {"direction", "inbound"}, {"callerNumber", "0912000" + std::to_string(1000 + i)},
                                           {"destinationNumber", "1001"}, {"outcome", "NO ANSWER"},
                                           {"startedAt", start - 60 * i}, {"duration", 0}})
                           : Json::object({{"id", id}, {"direction", "outbound"}, {"callerNumber", "1001"},
                                           {"destinationNumber", "0935000" + std::to_string(1000 + i)},
                                           {"disposition", "ANSWERED"}, {"outcome", "ANSWERED"},
                                           {"startedAt", start - 60 * i}, {"duration", 30}}));
  }
  return calls;
}

}  // namespace

class RecentsModelTest : public QObject {
  Q_OBJECT

  std::unique_ptr<DataFixture> f;
  std::unique_ptr<RecentsModel> model;
  // Checks the structural rules of the rows model on every change and reports violations as QtTest
  // failures.
  std::unique_ptr<QAbstractItemModelTester> tester;
  // Footer value captured at each changed emission, in order; tests clear it before the step they
  // inspect.
  QList<Footer> footers;

  // QVERIFY inside a helper returns only from the helper, so a failed admin call marks the test
  // failed but the calling test carries on.
  void serve(const Json &calls, int pageSize) {
    QVERIFY(f->admin(QStringLiteral("/admin/history"), Json::object({{"records", calls}, {"pageSize", pageSize}})));
  }
  void open() {
    // The clock is set before sign-in and before the model exists, so the day headings and the
    // Today and Yesterday labels are computed against this fixed noon.
    f->clock->setNow(QDateTime(QDate(2026, 3, 2), QTime(12, 0)));
    f->signIn();
    model = std::make_unique<RecentsModel>();
    tester = std::make_unique<QAbstractItemModelTester>(model->rows(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Connected before attach so the footer of the very first load is recorded too.
    QObject::connect(model.get(), &RecentsModel::changed, model.get(), [this] { footers.append(model->footer()); });
    model->attach(*f->c);
    // With an empty history the first answer ends at NoCalls; otherwise it ends at a list.
    QVERIFY(QTest::qWaitFor([&] { return model->face() != Face::Loading; }, 5000));
  }
  // Current state of the history provider, including its page count, nextOffset, loadingMore flag
  // and the loaded calls.
  HistoryPage page() { return f->c->read(historyProvider).value(); }
  // Lets the posted loads run until no further page is asked.
  bool settle() {
    // Each round waits for any page in flight to finish, then watches 200 ms for a new one; only a
    // quiet window with an unchanged page count ends it, and the 40-round bound makes endless
    // loading return false instead of hanging.
    for (int round = 0; round < 40; ++round) {
      if (!QTest::qWaitFor([&] { return !page().loadingMore; }, 5000)) return false;
      const int pages = page().page;
      QTest::qWait(200);
      if (!page().loadingMore && page().page == pages) return true;
    }
    return false;
  }
  QVariant cell(int row, const QByteArray &role) {
    return model->rows()->data(model->rows()->index(row), model->rows()->role(role));
  }

 private slots:
  // A fresh fixture per test function and per data row keeps served records, scripts and request
  // counts from leaking between cases.
  void init() { f = std::make_unique<DataFixture>(); footers.clear(); }
  void cleanup() {
    // The tester watches the model's rows and the model was attached to the fixture's container,
    // so both are dropped before the fixture.
    tester.reset();
    model.reset();
    f.reset();
  }

  void noCallsShowsNeitherSearchNorFilters() {
    serve(Json::array(), 10);
    open();
    // An empty history shows NoCalls with no footer, but the number and filter option lists below
    // are still filled.
    QCOMPARE(model->face(), Face::NoCalls);
    QVERIFY(!model->hasCalls());
    QCOMPARE(model->footer(), Footer::None);
    // The profile's three choices (two caller IDs of line 1, line 2 without one) and "All numbers".
    QAbstractItemModelTester numbers(model->numberOptions(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model->numberOptions()->rowCount(), 4);
    QCOMPARE(model->numberOptions()->rows().at(3).label, QStringLiteral("1002"));
    QAbstractItemModelTester filters(model->filterOptions(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model->filterOptions()->rowCount(), 5);
  }

  void narrowedViewLoadsPagesByItself_data() {
    QTest::addColumn<int>("calls");
    QTest::addColumn<int>("missedEvery");
    QTest::addColumn<int>("pageSize");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("shown");
    // Traced: 20 calls with every 4th missed and pages of 5 give 5 missed calls over 4 pages until
    // the history ends; 100 missed calls in pages of 10 stop after 3 pages at 30 shown; 100 calls
    // with every 5th missed in pages of 5 give one missed call per page and stop at the 12-page
    // cap with 12 shown.
    QTest::newRow("until the history ends") << 20 << 4 << 5 << 4 << 5;
    QTest::newRow("until 30 calls show") << 100 << 1 << 10 << 3 << 30;
    QTest::newRow("at most 12 pages") << 100 << 5 << 5 << 12 << 12;
  }
  void narrowedViewLoadsPagesByItself() {
    QFETCH(int, calls);
    QFETCH(int, missedEvery);
    QFETCH(int, pageSize);
    QFETCH(int, pages);
    QFETCH(int, shown);
    serve(history(calls, missedEvery), pageSize);
    open();
    QCOMPARE(f->requestsTo(kHistory), 1);  // not narrowed: nothing more by itself
    // Drops the footers from the unnarrowed load so that only those after choosing the filter are
    // checked.
    footers.clear();
    model->chooseFilter(int(CallFilter::missed));
    QVERIFY(settle());
    QCOMPARE(page().page, pages);
    // One request per page shows that no page was fetched twice.
    QCOMPARE(f->requestsTo(kHistory), pages);
    int callRows = 0;
    for (int row = 0; row < model->rows()->rowCount(); ++row)
      callRows += cell(row, "kind").toInt() != int(RecentRow::Kind::Heading) ? 1 : 0;
    QCOMPARE(callRows, shown);
    // While it pulled pages the footer showed progress, never "Load more".
    footers.removeLast();
    QVERIFY(!footers.contains(Footer::LoadMore));
    // A narrowed view with history left, as at the 12-page cap, stays on Progress; once the
    // history ends there is no footer.
    QCOMPARE(model->footer(), page().nextOffset ? Footer::Progress : Footer::None);
  }

  void failedPageStopsAutomaticLoading_data() {
    QTest::addColumn<QString>("resume");
    QTest::newRow("another filter") << "filter";
    QTest::newRow("a search") << "query";
    QTest::newRow("a number choice") << "number";
    QTest::newRow("refresh") << "refresh";
    QTest::newRow("load more") << "loadMore";
    QTest::newRow("a fresh first page") << "event";
    QTest::newRow("a scroll near the end") << "scroll";
  }
  void failedPageStopsAutomaticLoading() {
    QFETCH(QString, resume);
    serve(history(20, 5, "c"), 5);
    open();
    // From here history requests are scripted to fail with status 500, so the first automatic page
    // fails.
    f->script(kHistory, std::nullopt, 500);
    model->chooseFilter(int(CallFilter::missed));
    QVERIFY(QTest::qWaitFor([&] { return model->autoLoadHalted(); }, 5000));
    // Two requests: the first page at open and the one failed automatic page, so the provider
    // still holds only page 1.
    QCOMPARE(f->requestsTo(kHistory), 2);
    QCOMPARE(page().page, 1);
    // Narrowed: never "Load more", even while automatic loading waits.
    QCOMPARE(model->footer(), Footer::Progress);
    // A scroll with kLoadAhead + 1 does not lift the halt, while kLoadAhead - 1 in the scroll row
    // does; the count staying at 2 shows no page was asked.
    model->scrolled(RecentsModel::kLoadAhead + 1);
    QTest::qWait(50);
    QCOMPARE(f->requestsTo(kHistory), 2);

    // Each data row tries one way to lift the halt, and each must clear autoLoadHalted and lead to
    // more requests.
    if (resume == "filter") model->chooseFilter(int(CallFilter::incoming));
    if (resume == "query") model->search()->setText(QStringLiteral("0912"));
    if (resume == "number") model->chooseNumber(QStringLiteral("2|"));
    if (resume == "refresh") model->refresh();
    if (resume == "loadMore") model->loadMore();
    if (resume == "event") f->count(topic::calls);
    if (resume == "scroll") model->scrolled(RecentsModel::kLoadAhead - 1);
    QVERIFY(QTest::qWaitFor([&] { return !model->autoLoadHalted(); }, 5000));
    QVERIFY(settle());
    QVERIFY(f->requestsTo(kHistory) > 2);
    // The number row is exempt from the page check; every other row must have gone past page 1.
    if (resume != "number") QVERIFY(page().page > 1);
  }

  void reloadRacingAPageNeverLandsItOnTheFreshList() {
    serve(history(20, 5, "old"), 5);
    open();
    // The next history answer is held by the phone until released, leaving one page in flight
    // while the list is reloaded.
    f->script(kHistory, std::nullopt, 200, true);
    model->chooseFilter(int(CallFilter::missed));
    QVERIFY(QTest::qWaitFor([&] { return f->phone.heldCount() == 1; }, 5000));
    // The served records change to new ids while the old page is held, and the calls event then
    // reloads page 1 from them.
    serve(history(20, 5, "new"), 5);
    f->count(topic::calls);
    QVERIFY(QTest::qWaitFor([&] { return !page().calls.isEmpty() && page().calls.first().id.startsWith("new"); }, 5000));
    // The stale page is released only after the reload has landed; if every record still starts
    // with new, its answer was dropped rather than appended.
    QCOMPARE(f->phone.releaseHeld(), 1);
    QVERIFY(settle());
    QVERIFY(!model->autoLoadHalted());
    for (const CallRecord &call : page().calls) QVERIFY2(call.id.startsWith("new"), qPrintable(call.id));
    // All 20 new calls are loaded, with nothing duplicated or carried over from the held old page.
    QCOMPARE(page().calls.size(), 20);
  }

  void narrowedWithoutMatchShowsProgressUntilTheHistoryEnds() {
    // With missedEvery 0 these are ten answered outgoing calls, none of which contain zzz.
    serve(history(10, 0), 5);
    open();
    f->script(kHistory, std::nullopt, 200, true);
    model->search()->setText(QStringLiteral("zzz"));
    QVERIFY(QTest::qWaitFor([&] { return f->phone.heldCount() == 1; }, 5000));
    // While the second page is held the view is a List with no rows and a Progress footer, not
    // NoMatch, because later pages could still match.
    QCOMPARE(model->face(), Face::List);
    QCOMPARE(model->rows()->rowCount(), 0);
    QCOMPARE(model->footer(), Footer::Progress);
    f->phone.releaseHeld();
    // Once the last page answers without a match, the face becomes NoMatch and the footer clears.
    QVERIFY(QTest::qWaitFor([&] { return model->face() == Face::NoMatch; }, 5000));
    QCOMPARE(model->footer(), Footer::None);
  }

  void dayWithARunOfOneNumber() {
    const qint64 today = QDateTime(QDate(2026, 3, 2), QTime(9, 0)).toSecsSinceEpoch();
    const auto missed = [](const char *id, const char *number, qint64 at) {
      return Json::object({{"id", id}, {"direction", "inbound"}, {"callerNumber", number}, {"destinationNumber", "1001"},
                           {"outcome", "NO ANSWER"}, {"startedAt", at}, {"duration", 0}});
    };
    // a, b and c are one number written three ways on the same morning and fold into a run; d is
    // another number, and e, a day earlier, falls under its own heading.
    serve(Json::array({missed("a", "09121234567", today), missed("b", "+989121234567", today - 60),
                       missed("c", "9121234567", today - 120), missed("d", "1003", today - 180),
                       missed("e", "09121234567", today - 86400)}),
          10);
    open();
    // Rows: the Today heading, the run of a, b and c, d, the Yesterday heading, e.
    QCOMPARE(model->rows()->rowCount(), 5);
    QCOMPARE(cell(0, "kind").toInt(), int(RecentRow::Kind::Heading));
    QCOMPARE(cell(0, "key").toString(), QStringLiteral("Today"));
    QCOMPARE(cell(1, "kind").toInt(), int(RecentRow::Kind::Run));
    QCOMPARE(cell(1, "count").toInt(), 3);
    QVERIFY(cell(1, "missed").toBool());
    // Row 2 is the call from 1003, shown with a directory name and the extension beside it.
    QCOMPARE(cell(2, "name").toString(), QStringLiteral("Reza Karimi"));
    QCOMPARE(cell(2, "extension").toString(), QStringLiteral("Ext. 1003"));
    QCOMPARE(cell(3, "key").toString(), QStringLiteral("Yesterday"));
    QVERIFY(!cell(1, "expanded").toBool());
    // Only run rows expose runCalls as a child model; a plain call row returns an invalid
    // QVariant.
    auto *runCalls = cell(1, "runCalls").value<QAbstractItemModel *>();
    QVERIFY(runCalls);
    QAbstractItemModelTester runTester(runCalls, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(!cell(2, "runCalls").isValid());
    model->toggleRun(cell(1, "key").toString());
    QVERIFY(cell(1, "expanded").toBool());
    // Opening the run keeps its list of calls.
    QCOMPARE(cell(1, "runCalls").value<QAbstractItemModel *>(), runCalls);
    QCOMPARE(runCalls->rowCount(), 3);
    // The run's calls keep the history's order, newest first, so c is the last of the three.
    QCOMPARE(runCalls->data(runCalls->index(2, 0), runCalls->roleNames().key("recordId")).toString(), u"c"_qs);
    // Digits of the search narrow it to the run's number; the run stays one row.
    model->search()->setText(QString::fromUtf8("۱۲۳۴"));
    QCOMPARE(model->rows()->rowCount(), 4);
    QCOMPARE(cell(1, "count").toInt(), 3);
    // Without grouping every call is a row of its own.
    f->c->notifier(groupRepeatedCallsProvider).set(false);
    f->c->flush();
    QCOMPARE(model->rows()->rowCount(), 6);
  }

  void voicemailButtonOpensThatVoicemail() {
    // vm-1 names the call 1765070000.5.
    serve(DataFixture::fixture("history")["calls"], 50);
    open();
    // details and openVoicemail below match the call against the voicemail list, so the test waits
    // until that provider has settled and holds entries.
    QVERIFY(f->waitSettled(voicemailProvider));
    QTRY_VERIFY(!f->c->read(voicemailProvider).value().isEmpty());
    // The details of a missed call give Missed as direction and an empty duration.
    const QVariantMap details = model->details(QStringLiteral("1765070000.5"));
    QCOMPARE(details[QStringLiteral("direction")].toString(), QStringLiteral("Missed"));
    QCOMPARE(details[QStringLiteral("duration")].toString(), QString());
    // Opening the voicemail sets the focus provider to the matched voicemail and switches the app
    // to the Voicemail section.
    model->openVoicemail(QStringLiteral("1765070000.5"));
    QCOMPARE(f->c->read(voicemailFocusProvider), std::optional<QString>(QStringLiteral("vm-1")));
    QCOMPARE(f->c->read(sectionProvider), AppSection::Voicemail);
  }
};

TAVU_TEST_MAIN(RecentsModelTest)
#include "recents_model_test.moc"
