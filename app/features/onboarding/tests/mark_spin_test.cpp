// The big mark of the connect screen turns once per 90 s in steps of a degree, only while its
// window is in sight and motion is allowed.
#include "features/onboarding/mark_spin.h"
#include "platform/timing/testing/manual_clock.h"
#include "tests/suites/test_suite.h"

#include <QSignalSpy>
#include <QTest>
#include <QWindow>

using namespace std::chrono_literals;

namespace tavu {

class MarkSpinTest : public QObject {
  Q_OBJECT

 private slots:
  void aDegreeEveryQuarterSecondAFullTurnIn90s() {
    auto clock = std::make_shared<testing::ManualClock>();
    MarkSpin spin;
    QSignalSpy steps(&spin, &MarkSpin::angleChanged);
    spin.start(clock, false);
    QVERIFY(spin.running());
    clock->advance(249ms);
    QCOMPARE(spin.angle(), 0);
    clock->advance(1ms);
    QCOMPARE(spin.angle(), 1);
    clock->advance(90s - 250ms);
    QCOMPARE(spin.angle(), 0);
    QCOMPARE(steps.size(), 360);  // one change, so one frame, per step
  }

  void standsStillWhileTheWindowIsOutOfSight() {
    auto clock = std::make_shared<testing::ManualClock>();
    QWindow window;
    MarkSpin spin;
    spin.start(clock, false);
    spin.follow(&window);
    QVERIFY(!spin.running());  // not shown yet
    window.show();
    QTRY_VERIFY(spin.running());
    clock->advance(1s);
    QCOMPARE(spin.angle(), 4);
    window.showMinimized();
    QTRY_VERIFY(!spin.running());
    clock->advance(10s);
    QCOMPARE(spin.angle(), 4);
    window.showNormal();
    QTRY_VERIFY(spin.running());
    window.hide();
    QTRY_VERIFY(!spin.running());
    clock->advance(10s);
    QCOMPARE(spin.angle(), 4);
  }

  void neverTurnsWhenThePlatformAsksForReducedMotion() {
    auto clock = std::make_shared<testing::ManualClock>();
    MarkSpin spin;
    spin.start(clock, true);
    QVERIFY(!spin.running());
    clock->advance(10s);
    QCOMPARE(spin.angle(), 0);
  }
};

}  // namespace tavu

TAVU_TEST_MAIN(tavu::MarkSpinTest)
#include "mark_spin_test.moc"
