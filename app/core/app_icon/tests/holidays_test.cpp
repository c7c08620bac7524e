// Which holiday is active on a day: the Jalali windows with their start keys, the Ramadan table,
// and the rule that the window which began last wins where two overlap.
#include "core/app_icon/holidays.h"
#include "tests/suites/test_suite.h"

#include <QTest>

// Each row pairs a local time with the key activeHoliday must return: "<id>:<year>-<month>-<day>"
// of the day that window began, with month and day unpadded, as in "ramadan:2026-2-17".
class HolidaysTest : public QObject {
  Q_OBJECT

 private slots:
  void activeHoliday_data() {
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<QString>("key");  // empty: no holiday
    // at() builds a local time at noon unless told otherwise, so most rows do not depend on the
    // hour; rows at a window edge pass 00:00 or 23:59.
    auto at = [](int y, int m, int d, QTime t = QTime(12, 0)) { return QDateTime(QDate(y, m, d), t, Qt::LocalTime); };
    // Nowruz 1405 begins on 25 Esfand 1404, 16 March 2026, inside the Ramadan window of 2026.
    QTest::newRow("Esfand 29 inside Ramadan is Nowruz") << at(2026, 3, 20) << "nowruz:2026-3-16";
    QTest::newRow("Farvardin 1 keeps the Nowruz key") << at(2026, 3, 21) << "nowruz:2026-3-16";
    QTest::newRow("first day of Nowruz at midnight") << at(2026, 3, 16, QTime(0, 0)) << "nowruz:2026-3-16";
    QTest::newRow("last minute before Nowruz is Ramadan") << at(2026, 3, 15, QTime(23, 59)) << "ramadan:2026-2-17";
    QTest::newRow("last day of Ramadan, in Nowruz") << at(2026, 3, 23) << "nowruz:2026-3-16";
    QTest::newRow("Farvardin 13 is the last day of Nowruz") << at(2026, 4, 2) << "nowruz:2026-3-16";
    QTest::newRow("Farvardin 14 is no holiday") << at(2026, 4, 3) << "";
    QTest::newRow("Ramadan alone") << at(2026, 3, 1) << "ramadan:2026-2-17";
    QTest::newRow("day before the first Ramadan window") << at(2026, 2, 16) << "";
    QTest::newRow("first day of a Ramadan window") << at(2028, 1, 27) << "ramadan:2028-1-27";
    // A window that runs across the new year keeps the key of the year it began in.
    QTest::newRow("last Ramadan window across the new year") << at(2031, 1, 1) << "ramadan:2030-12-25";
    QTest::newRow("last day of the last Ramadan window") << at(2031, 1, 27) << "ramadan:2030-12-25";
    QTest::newRow("no Ramadan after the last window") << at(2031, 1, 28) << "";
    // No window follows the last one in the table, so a later year gives no Ramadan at all.
    QTest::newRow("no Ramadan a year after the last window") << at(2032, 1, 20) << "";
    QTest::newRow("Yalda starts on Azar 27") << at(2026, 12, 18) << "yalda:2026-12-18";
    QTest::newRow("Yalda on Azar 30") << at(2026, 12, 21) << "yalda:2026-12-18";
    QTest::newRow("Yalda ends on Dey 1") << at(2026, 12, 22) << "yalda:2026-12-18";
    QTest::newRow("Dey 2 is no holiday") << at(2026, 12, 23) << "";
    QTest::newRow("Azar 26 is no holiday") << at(2026, 12, 17) << "";
    QTest::newRow("Mehregan from Mehr 13") << at(2026, 10, 5) << "mehregan:2026-10-5";
    QTest::newRow("Mehregan on Mehr 17") << at(2026, 10, 9) << "mehregan:2026-10-5";
    QTest::newRow("Mehr 18 is no holiday") << at(2026, 10, 10) << "";
    // The key follows that year's own start day, 2025-3-15 here, not a fixed date in March.
    QTest::newRow("Nowruz in a leap Esfand") << at(2025, 3, 20) << "nowruz:2025-3-15";
    QTest::newRow("summer") << at(2026, 7, 1) << "";
  }
  void activeHoliday() {
    QFETCH(QDateTime, time);
    QFETCH(QString, key);
    const std::optional<tavu::Holiday> holiday = tavu::activeHoliday(time);
    // An empty key expects no holiday; on failure the message shows the key that was found.
    if (key.isEmpty()) {
      QVERIFY2(!holiday, qPrintable(holiday ? holiday->key : QString()));
      return;
    }
    QVERIFY(holiday);
    QCOMPARE(holiday->key, key);
    // The id must equal the part of the key before its first colon.
    QCOMPARE(holiday->id, key.section(u':', 0, 0));
  }

  // The day counts in local time, whatever zone the time was given in.
  void localCalendarDay() {
    // Both values name the same instant, one with a +03:30 offset and one in the machine's zone;
    // activeHoliday must take the same local day from both.
    const QDateTime utc(QDate(2026, 3, 15), QTime(23, 30), Qt::UTC);
    const QDateTime ahead = utc.toOffsetFromUtc(3 * 3600 + 1800);  // 16 March 03:00 in Tehran
    QCOMPARE(tavu::activeHoliday(ahead), tavu::activeHoliday(utc.toLocalTime()));
  }

  // An invalid QDateTime gives no holiday.
  void noTimeIsNoHoliday() { QVERIFY(!tavu::activeHoliday(QDateTime())); }

  void onlyTheJalaliHolidaysHaveJalaliWindows() {
    QVERIFY(tavu::inJalaliWindow(QStringLiteral("nowruz"), QDate(2026, 3, 20)));
    QVERIFY(!tavu::inJalaliWindow(QStringLiteral("ramadan"), QDate(2026, 3, 1)));
    // Ids match case-sensitively, so "Nowruz" is not the nowruz id; ramadan has no Jalali window
    // at all.
    QVERIFY(!tavu::inJalaliWindow(QStringLiteral("Nowruz"), QDate(2026, 3, 20)));
  }
};

TAVU_TEST_GUILESS_MAIN(HolidaysTest)
#include "holidays_test.moc"
