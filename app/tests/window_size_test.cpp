/*
 * Checks initialWindowSize against five display sizes: 90 % of each side, rounded, with each side
 * capped on its own at 1200 by 780.
 */
#include "window_size.h"
#include "tests/suites/test_suite.h"

#include <QTest>

class WindowSizeTest : public QObject {
  Q_OBJECT
 private slots:
  void initialSize_data() {
    QTest::addColumn<QSizeF>("display");
    QTest::addColumn<QSize>("expected");
    QTest::newRow("1280x720") << QSizeF(1280, 720) << QSize(1152, 648);
    QTest::newRow("1920x1040 caps both sides") << QSizeF(1920, 1040) << QSize(1200, 780);
    // 0.9 × 1333.34 is about 1200.006 and 0.9 × 866.67 is about 780.003, so both land on the caps.
    QTest::newRow("exactly at the cap") << QSizeF(1333.34, 866.67) << QSize(1200, 780);
    // Only the width is capped: 0.9 × 2560 = 2304 becomes 1200, while 0.9 × 700 = 630 stays.
    QTest::newRow("wide but short") << QSizeF(2560, 700) << QSize(1200, 630);
    QTest::newRow("small display") << QSizeF(800, 600) << QSize(720, 540);
  }
  void initialSize() {
    QFETCH(QSizeF, display);
    QFETCH(QSize, expected);
    QCOMPARE(tavu::initialWindowSize(display), expected);
  }
};

TAVU_TEST_APPLESS_MAIN(WindowSizeTest)
#include "window_size_test.moc"
