// The pull-down refresh rules: the haptic tick of a pull, and when a release starts a refresh.
#include "core/widgets/pull_refresh.h"
#include "core/widgets/pull_tick.h"
#include "tests/suites/test_suite.h"

#include <QSignalSpy>
#include <QTest>

using namespace tavu;
using Kind = ScrollNotice::Kind;

// QTest columns and QFETCH need the list of notices registered as a metatype; without it the rows
// of tickOncePerPull could not carry their notices.
Q_DECLARE_METATYPE(QList<tavu::ScrollNotice>)

namespace {

ScrollNotice start(qreal viewport = 400) { return {Kind::start, 0, 0, false, 0, viewport}; }
ScrollNotice end() { return {Kind::end, 0, 0, false, 0, 400}; }
// The user's drag pushes the list `by` further past its top; it now stands `beyond` past it.
ScrollNotice drag(qreal by, qreal beyond, qreal viewport = 400) {
  // A negative vertical delta is a move past the top, and the fourth field, true here, marks the
  // overscroll as caused by a drag; the fling rows below set it false.
  return {Kind::overscroll, 0, -by, true, beyond, viewport};
}
ScrollNotice update(qreal beyond, qreal viewport = 400) { return {Kind::update, 0, 0, false, beyond, viewport}; }
// Setting depth to 1 makes the notice come from a scrollable inside the list; the rows expect
// PullTick to ignore such notices, ends included.
ScrollNotice nested(ScrollNotice notice) {
  notice.depth = 1;
  return notice;
}

}  // namespace

class PullRefreshTest : public QObject {
  Q_OBJECT
 private slots:
  // Each row is one run of notices; `ticks` are the positions of the notices that tick.
  void tickOncePerPull_data() {
    QTest::addColumn<QList<ScrollNotice>>("notices");
    QTest::addColumn<QList<int>>("ticks");
    // A viewport of 400 px: a quarter is 100 px.
    QTest::newRow("short pull never ticks")
        << QList<ScrollNotice>{start(), drag(30, 30), drag(30, 60), update(60), drag(30, 79), end()} << QList<int>{};
    // Drags of 50 and 50 reach 100 px, a quarter of 400, at position 2, while the list stands only
    // 70 px beyond its top; the further 10 px must not tick again.
    QTest::newRow("a quarter of the viewport ticks")
        << QList<ScrollNotice>{start(), drag(50, 50), drag(50, 70), drag(10, 75)} << QList<int>{2};
    // Position 2 reaches 120 px of drag and 90 px beyond the top; the further drags and the bounce
    // back through updates stay silent.
    QTest::newRow("long pull ticks exactly once")
        << QList<ScrollNotice>{start(), drag(60, 60), drag(60, 90), drag(60, 120), drag(60, 150), update(150),
                               update(90), update(20), end()}
        << QList<int>{2};
    // With a 1000 px viewport the quarter is 250, so only standing 80 px beyond the top can tick
    // here, and a plain update reaches it at position 2.
    QTest::newRow("80 px beyond the top ticks on any notice")
        << QList<ScrollNotice>{start(1000), update(40, 1000), update(80, 1000), update(120, 1000)} << QList<int>{2};
    // No drag distance is added, but standing 85 px beyond the top passes 80 by itself.
    QTest::newRow("a fling that runs out past the top counts as standing beyond it")
        << QList<ScrollNotice>{start(), {Kind::overscroll, 0, -300, false, 85, 400}} << QList<int>{1};
    QTest::newRow("overscroll not caused by a drag adds no distance")
        << QList<ScrollNotice>{start(), {Kind::overscroll, 0, -300, false, 10, 400}} << QList<int>{};
    QTest::newRow("overscroll past the bottom adds no distance")
        << QList<ScrollNotice>{start(), {Kind::overscroll, 0, 300, true, 0, 400}} << QList<int>{};
    // Without the reset the two drags would sum to 120 and tick at position 3.
    QTest::newRow("a scroll start resets the distance")
        << QList<ScrollNotice>{start(), drag(60, 60), start(), drag(60, 60), end()} << QList<int>{};
    QTest::newRow("a scroll end lets the next pull tick again")
        << QList<ScrollNotice>{start(), drag(120, 120), end(), start(), drag(120, 120), end()} << QList<int>{1, 4};
    // The second start clears the distance but not the fact that this pull already ticked; only an
    // end clears that.
    QTest::newRow("a new start without an end does not tick twice")
        << QList<ScrollNotice>{start(), drag(120, 120), start(), drag(120, 120)} << QList<int>{1};
    QTest::newRow("nested scrollables are ignored")
        << QList<ScrollNotice>{nested(start()), nested(drag(300, 300)), nested(update(200))} << QList<int>{};
    // The nested end is ignored, so 60 plus 60 reaches 120 at position 3; the drag after the
    // second nested end does not tick again.
    QTest::newRow("a nested end neither resets the distance nor the tick")
        << QList<ScrollNotice>{start(), drag(60, 60), nested(end()), drag(60, 70), nested(end()), drag(60, 75)}
        << QList<int>{3};
  }
  // Feeds the notices in order to one PullTick and records the positions where notify returned
  // true.
  void tickOncePerPull() {
    QFETCH(QList<ScrollNotice>, notices);
    QFETCH(QList<int>, ticks);
    PullTick tick;
    QList<int> ticked;
    for (int i = 0; i < notices.size(); ++i) {
      if (tick.notify(notices[i])) ticked.append(i);
    }
    QCOMPARE(ticked, ticks);
  }

  void threshold_data() {
    QTest::addColumn<qreal>("viewport");
    QTest::addColumn<qreal>("threshold");
    // The rows expect the smaller of a quarter of the viewport and 80 px: 200 gives 50, 900 gives
    // 225 capped to 80, and 0 gives 0.
    QTest::newRow("short list: a quarter") << qreal(200) << qreal(50);
    QTest::newRow("tall list: 80 px") << qreal(900) << qreal(80);
    QTest::newRow("no viewport") << qreal(0) << qreal(0);
  }
  void threshold() {
    QFETCH(qreal, viewport);
    QFETCH(qreal, threshold);
    QCOMPARE(PullRefresh::thresholdFor(viewport), threshold);
  }

  void releaseStartsARefresh_data() {
    QTest::addColumn<qreal>("beyondTop");
    QTest::addColumn<bool>("refreshes");
    // With a 600 px viewport the quarter is 150, so the threshold is 80, and 79 falls just short.
    QTest::newRow("short of the threshold") << qreal(79) << false;
    QTest::newRow("at the threshold") << qreal(80) << true;
    QTest::newRow("past it") << qreal(200) << true;
  }
  void releaseStartsARefresh() {
    QFETCH(qreal, beyondTop);
    QFETCH(bool, refreshes);
    PullRefresh pull;
    QSignalSpy requested(&pull, &PullRefresh::refreshRequested);
    pull.movementStarted(0, 600);
    pull.moved(beyondTop, 600, true);
    pull.released(beyondTop, 600);
    QCOMPARE(requested.size(), refreshes ? 1 : 0);
    QCOMPARE(pull.refreshing(), refreshes);
    // Whether or not a refresh started, the release puts progress back to 0.
    QCOMPARE(pull.progress(), qreal(0));
  }

  void spinnerStaysUntilItsOwnRunCompletes() {
    PullRefresh pull;
    QSignalSpy requested(&pull, &PullRefresh::refreshRequested);
    pull.released(100, 600);
    QCOMPARE(requested.size(), 1);
    // refreshRequested carries the run number as its first argument, and finish must be given that
    // same number.
    const int run = requested.at(0).at(0).toInt();
    // A second pull while the first refresh runs starts nothing.
    pull.released(150, 600);
    QCOMPARE(requested.size(), 1);
    // A number other than the current run's leaves the spinner running.
    pull.finish(run - 1);
    QVERIFY(pull.refreshing());
    pull.finish(run);
    QVERIFY(!pull.refreshing());
    // The next pull starts the next run; the old run's late completion cannot end it.
    pull.released(100, 600);
    QCOMPARE(requested.size(), 2);
    // run now names the previous run, so refreshing must stay true.
    pull.finish(run);
    QVERIFY(pull.refreshing());
  }

  void dragMovesTheIndicatorAndClicksOnce() {
    PullRefresh pull;
    int clicks = 0;
    pull.setHaptic([&clicks] { ++clicks; });
    pull.movementStarted(0, 600);
    // The threshold for 600 px is 80: the haptic fires once on the way past it, and progress stops
    // at 1 though the list stands 120 px beyond its top.
    for (qreal y : {20, 40, 60, 80, 100, 120}) pull.moved(y, 600, true);
    QCOMPARE(pull.progress(), qreal(1));
    QCOMPARE(clicks, 1);
    pull.released(120, 600);
    // The list bounces back: not a drag any more, no click, the indicator no longer follows.
    for (qreal y : {90, 40, 0}) pull.moved(y, 600, false);
    QCOMPARE(pull.progress(), qreal(0));
    pull.movementEnded();
    QCOMPARE(clicks, 1);
    // The next pull clicks again.
    pull.movementStarted(0, 600);
    pull.moved(90, 600, true);
    QCOMPARE(clicks, 2);
  }
};

TAVU_TEST_GUILESS_MAIN(PullRefreshTest)
#include "pull_refresh_test.moc"
