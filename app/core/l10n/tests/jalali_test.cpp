// Jalali dates: the app's examples, the new-year boundaries of common and leap years, and
// agreement with Qt's Jalali calendar over the years where the two rules coincide.
#include "core/l10n/jalali.h"
#include "tests/suites/test_suite.h"

#include <QCalendar>
#include <QTest>

// Checks tavu::toJalali against hand-picked rows and, when Qt provides it, against QCalendar's
// Jalali system day by day.
class JalaliTest : public QObject {
  Q_OBJECT

 private slots:
  // The rows sit on boundaries. The day before new year is day 30 of month 12 in a leap Jalali
  // year and day 29 in a common one. Month 6 ends on day 31 and month 7 starts the next day. A row
  // long before 1900 checks that the conversion is not limited to recent years.
  void toJalali_data() {
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("year");
    QTest::newRow("new year 1403") << QDate(2024, 3, 20) << 1 << 1 << 1403;
    QTest::newRow("last day of 1402") << QDate(2024, 3, 19) << 29 << 12 << 1402;
    QTest::newRow("new year 1404") << QDate(2025, 3, 21) << 1 << 1 << 1404;
    QTest::newRow("Azar 1405") << QDate(2026, 12, 14) << 23 << 9 << 1405;
    QTest::newRow("leap year 1403 has Esfand 30") << QDate(2025, 3, 20) << 30 << 12 << 1403;
    QTest::newRow("leap year 1399 has Esfand 30") << QDate(2021, 3, 20) << 30 << 12 << 1399;
    QTest::newRow("new year 1400") << QDate(2021, 3, 21) << 1 << 1 << 1400;
    QTest::newRow("Gregorian 29 February") << QDate(2024, 2, 29) << 10 << 12 << 1402;
    QTest::newRow("last 31-day month ends") << QDate(2024, 9, 21) << 31 << 6 << 1403;
    QTest::newRow("first 30-day month starts") << QDate(2024, 9, 22) << 1 << 7 << 1403;
    QTest::newRow("Gregorian new year") << QDate(2025, 1, 1) << 12 << 10 << 1403;
    QTest::newRow("before 1900") << QDate(1850, 6, 1) << 11 << 3 << 1229;
  }
  void toJalali() {
    QFETCH(QDate, date);
    QFETCH(int, day);
    QFETCH(int, month);
    QFETCH(int, year);
    QCOMPARE(tavu::toJalali(date), (tavu::JalaliDate{day, month, year}));
  }

  // A local date-time one minute before midnight converts by its own local calendar day, not by
  // the following one.
  void localDayOfADateTime() {
    const QDateTime lateEvening(QDate(2024, 3, 19), QTime(23, 59), Qt::LocalTime);
    QCOMPARE(tavu::toJalali(lateEvening), (tavu::JalaliDate{29, 12, 1402}));
  }

  // Every day in the range is compared, because outside it the two rules may differ. The test
  // skips when Qt lacks the calendar, and QFAIL reports the first differing day in ISO form.
  void agreesWithQtWhereTheRulesCoincide() {
    const QCalendar jalali(QCalendar::System::Jalali);
    if (!jalali.isValid()) QSKIP("Qt built without the Jalali calendar");
    for (QDate d(1925, 3, 1); d < QDate(2058, 3, 1); d = d.addDays(1)) {
      const QCalendar::YearMonthDay qt = jalali.partsFromDate(d);
      const tavu::JalaliDate ours = tavu::toJalali(d);
      if (ours != tavu::JalaliDate{qt.day, qt.month, qt.year}) {
        QFAIL(qPrintable(d.toString(Qt::ISODate)));
      }
    }
  }

  // The list is zero-indexed, so index 8 is the ninth month.
  void monthNames() {
    QCOMPARE(tavu::jalaliMonths().size(), qsizetype(12));
    QCOMPARE(tavu::jalaliMonths().first(), QStringLiteral("فروردین"));
    QCOMPARE(tavu::jalaliMonths().at(8), QStringLiteral("آذر"));
    QCOMPARE(tavu::jalaliMonths().last(), QStringLiteral("اسفند"));
  }
};

TAVU_TEST_GUILESS_MAIN(JalaliTest)
#include "jalali_test.moc"
