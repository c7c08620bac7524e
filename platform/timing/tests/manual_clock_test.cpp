// The manual clock's rules: due order, ties in the order made, tasks scheduled within the span,
// cancelling, dead contexts, repeating timers, and both times moving together.

#include "platform/timing/testing/manual_clock.h"
#include "tests/suites/test_suite.h"

#include <QTest>

#include <memory>

using namespace std::chrono_literals;
using tavu::testing::ManualClock;

namespace {

// One timer the test makes before moving the time.
struct Plan {
  QString name;
  int delayMs = 0;
  // repeating is made with every(); cancelled is cancelled by its id right away; contextGone has
  // its context destroyed before the clock moves.
  enum Kind { once, repeating, cancelled, contextGone } kind = once;
  int thenMs = -1;  // when >= 0, the task schedules `name + "'"` this long after it runs
};

}  // namespace

// Lets QTest::addColumn and QFETCH keep a QList<Plan> in the data table.
Q_DECLARE_METATYPE(QList<Plan>)

class ManualClockTest : public QObject {
  Q_OBJECT

 private slots:
  void runsTasksByTheirRules_data() {
    QTest::addColumn<QList<Plan>>("plans");
    QTest::addColumn<int>("advanceMs");
    QTest::addColumn<QString>("expected");  // name@elapsed of each run, in order

    QTest::newRow("due order") << QList<Plan>{{"a", 30}, {"b", 10}, {"c", 20}} << 30 << "b@10 c@20 a@30";
    // a and b are both due at 10 and run in the order they were made; c at 0 runs at elapsed 0
    // even though the span is 10.
    QTest::newRow("ties in the order made") << QList<Plan>{{"a", 10}, {"b", 10}, {"c", 0}} << 10 << "c@0 a@10 b@10";
    // b's -20 ms is taken as 0, so b runs at 0, ahead of a at 5.
    QTest::newRow("a negative delay counts as zero") << QList<Plan>{{"a", 5}, {"b", -20}} << 5 << "b@0 a@5";
    // b at 31 is one past the 30 ms span, so it stays pending.
    QTest::newRow("only what falls due within the span") << QList<Plan>{{"a", 10}, {"b", 31}} << 30 << "a@10";
    // a runs at 10 and schedules a' 5 ms later, at 15: the delay counts from when a ran, so a'
    // runs before b at 20.
    QTest::newRow("tasks scheduled by tasks within the span")
        << QList<Plan>{{"a", 10, Plan::once, 5}, {"b", 20}} << 30 << "a@10 a'@15 b@20";
    QTest::newRow("a task scheduled past the span waits")
        << QList<Plan>{{"a", 10, Plan::once, 25}} << 30 << "a@10";
    // a' is scheduled at 10, after b was already due at 10, so it runs after b at the same moment.
    QTest::newRow("a zero delay from a task runs at that moment")
        << QList<Plan>{{"a", 10, Plan::once, 0}, {"b", 10}} << 10 << "a@10 b@10 a'@10";
    QTest::newRow("a cancelled timer never runs") << QList<Plan>{{"a", 10, Plan::cancelled}, {"b", 20}} << 30 << "b@20";
    QTest::newRow("a timer whose context is gone never runs")
        << QList<Plan>{{"a", 10, Plan::contextGone}, {"b", 20}} << 30 << "b@20";
    // r's tick at 20 runs before o because r was made first; r's tick at 40 is past 35.
    QTest::newRow("a repeating timer keeps its place among equals")
        << QList<Plan>{{"r", 10, Plan::repeating}, {"o", 20}} << 35 << "r@10 r@20 o@20 r@30";
  }
  void runsTasksByTheirRules() {
    QFETCH(QList<Plan>, plans);
    QFETCH(int, advanceMs);
    QFETCH(QString, expected);

    ManualClock clock;
    QStringList runs;
    // Reads elapsed when the task runs, so each entry shows the run time, not the time it was
    // scheduled.
    auto record = [&clock, &runs](const QString &name) {
      runs << QStringLiteral("%1@%2").arg(name).arg(clock.elapsed().count());
    };
    // One context per plan, alive through the advance unless contextGone resets it.
    std::vector<std::unique_ptr<QObject>> contexts;
    for (const Plan &plan : plans) {
      contexts.push_back(std::make_unique<QObject>());
      QObject *context = contexts.back().get();
      auto task = [&clock, record, plan, context] {
        record(plan.name);
        if (plan.thenMs >= 0) clock.after(std::chrono::milliseconds(plan.thenMs), context, [record, plan] { record(plan.name + "'"); });
      };
      const auto delay = std::chrono::milliseconds(plan.delayMs);
      // The id is only used by the cancelled kind.
      const auto id = plan.kind == Plan::repeating ? clock.every(delay, context, task) : clock.after(delay, context, task);
      if (plan.kind == Plan::cancelled) clock.cancel(id);
      if (plan.kind == Plan::contextGone) contexts.back().reset();
    }

    clock.advance(std::chrono::milliseconds(advanceMs));

    QCOMPARE(runs.join(' '), expected);
    // Elapsed ends at the span's end even when the last task ran earlier.
    QCOMPARE(clock.elapsed(), std::chrono::milliseconds(advanceMs));
  }

  void aRepeatingTimerCancelledByItsOwnTickStops() {
    ManualClock clock;
    int ticks = 0;
    // The lambda takes id by reference, so it sees the value returned by every() by the time the
    // first tick runs during advance.
    ManualClock::TimerId id = 0;
    id = clock.every(10ms, nullptr, [&] {
      // Cancelled at the second tick (20 ms); without it 100 ms would give 10 ticks.
      if (++ticks == 2) clock.cancel(id);
    });
    clock.advance(100ms);
    QCOMPARE(ticks, 2);
    QCOMPARE(clock.pending(), std::size_t(0));
  }

  void pendingListsTheLiveTimersInDueOrder() {
    ManualClock clock;
    auto context = std::make_unique<QObject>();
    clock.after(300ms, nullptr, [] {});
    clock.after(100ms, context.get(), [] {});
    const auto gone = clock.after(200ms, nullptr, [] {});
    clock.cancel(gone);
    // Listed in due order, not the order made; the cancelled 200 ms timer is absent.
    QCOMPARE(clock.pendingDelays(), (std::vector{100ms, 300ms}));
    // Destroying the context drops its timer from the list without a cancel.
    context.reset();
    QCOMPARE(clock.pendingDelays(), (std::vector{300ms}));
  }

  void wallAndMonotonicTimeMoveTogether() {
    const QDateTime start(QDate(2026, 3, 1), QTime(9, 30, 0));
    ManualClock clock(start);
    clock.advance(1500ms);
    QCOMPARE(clock.now(), start.addMSecs(1500));
    QCOMPARE(clock.elapsed(), 1500ms);

    // Setting the wall clock moves only the wall time.
    clock.setNow(start.addDays(-1));
    // Elapsed keeps counting from 1500 to 2000 ms, while now() continues from the wall time that
    // was just set.
    clock.advance(500ms);
    QCOMPARE(clock.now(), start.addDays(-1).addMSecs(500));
    QCOMPARE(clock.elapsed(), 2000ms);
  }
};

TAVU_TEST_GUILESS_MAIN(ManualClockTest)
#include "manual_clock_test.moc"
