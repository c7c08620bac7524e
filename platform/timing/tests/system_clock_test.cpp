// The system clock's timers on a real event loop: a cancelled timer and one whose context died
// never run, a repeating timer stops when its own tick cancels it, and dropping the clock drops
// its timers. Each case waits for a later marker timer rather than for an amount of time.

#include "platform/timing/clock.h"
#include "tests/suites/test_suite.h"

#include <QTest>

#include <memory>

using namespace std::chrono_literals;

class SystemClockTest : public QObject {
  Q_OBJECT

 private slots:
  void cancelledAndOrphanedTimersNeverRun() {
    auto clock = tavu::systemClock();
    QStringList runs;
    auto context = std::make_unique<QObject>();
    const auto cancelled = clock->after(0ms, nullptr, [&] { runs << "cancelled"; });
    clock->after(0ms, context.get(), [&] { runs << "orphaned"; });
    clock->after(0ms, nullptr, [&] { runs << "kept"; });
    clock->cancel(cancelled);
    context.reset();
    bool marker = false;
    clock->after(20ms, nullptr, [&] { marker = true; });

    QTRY_VERIFY_WITH_TIMEOUT(marker, 10000);
    QCOMPARE(runs, QStringList{"kept"});
  }

  void aRepeatingTimerCancelledByItsOwnTickStops() {
    auto clock = tavu::systemClock();
    int ticks = 0;
    tavu::Clock::TimerId id = 0;
    id = clock->every(1ms, nullptr, [&] {
      if (++ticks == 3) clock->cancel(id);
    });
    QTRY_COMPARE_WITH_TIMEOUT(ticks, 3, 10000);
    bool marker = false;
    clock->after(30ms, nullptr, [&] { marker = true; });
    QTRY_VERIFY_WITH_TIMEOUT(marker, 10000);
    QCOMPARE(ticks, 3);
  }

  void droppingTheClockDropsItsTimers() {
    auto clock = tavu::systemClock();
    bool ran = false;
    clock->after(0ms, nullptr, [&] { ran = true; });
    clock.reset();
    auto other = tavu::systemClock();
    bool marker = false;
    other->after(20ms, nullptr, [&] { marker = true; });
    QTRY_VERIFY_WITH_TIMEOUT(marker, 10000);
    QVERIFY(!ran);
  }

  // A timer cancelled just before its clock goes still waits for the event loop to delete it;
  // its context going in that time must not reach the clock (the sanitizer build sees it).
  void aContextThatOutlivesItsClockIsHarmless() {
    auto context = std::make_unique<QObject>();
    auto clock = tavu::systemClock();
    const auto id = clock->after(1h, context.get(), [] {});
    clock->cancel(id);
    clock.reset();
    context.reset();
    QCoreApplication::processEvents();
  }
};

TAVU_TEST_GUILESS_MAIN(SystemClockTest)
#include "system_clock_test.moc"
