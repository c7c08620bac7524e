/*
 * Converts a Gregorian QDate to a Jalali day, month and year with pure integer arithmetic, and
 * supplies the twelve month names. toJalali counts the days to the given date, splits that count
 * into repeating year blocks to find the year, then maps the day of the year onto six 31-day
 * months followed by 30-day months.
 */
#include "core/l10n/jalali.h"

namespace tavu {
namespace {

// Non-negative remainder and the matching floor division, so dates before the epoch of the
// arithmetic still come out right.
qint64 floorDiv(qint64 a, qint64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }
// Example: floorDiv(-7, 2): -7 / 2 truncates to -3, the remainder -1 is nonzero and the signs
// differ, so -4; floorMod(-7, 2) = -7 - 2 * -4 = 1.
qint64 floorMod(qint64 a, qint64 b) { return a - b * floorDiv(a, b); }

}  // namespace

JalaliDate toJalali(QDate date) {
  // Days before each month of a common year; the leap day is handled by the year terms below.
  static constexpr int kDaysBefore[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  const qint64 gy = date.year();
  const int gm = date.month();
  const qint64 gd = date.day();
  // Using the following year from March on makes the current year's leap day enter the count only
  // for dates after February.
  const qint64 gy2 = gm >= 3 ? gy + 1 : gy;
  qint64 days = 355666 + 365 * gy + floorDiv(gy2 + 3, 4) - floorDiv(gy2 + 99, 100) +
                floorDiv(gy2 + 399, 400) + gd + kDaysBefore[gm - 1];
  qint64 jy = -1595 + 33 * floorDiv(days, 12053);
  days = floorMod(days, 12053);
  // Each full 1461-day block adds four years.
  jy += 4 * (days / 1461);
  days %= 1461;
  // The first year of a block takes days 0..365 and later years 365 days each. Example: 366 gives
  // one more year and day 0, the first of month 1; 365 stays in the first year.
  if (days > 365) {
    jy += (days - 1) / 365;
    days = (days - 1) % 365;
  }
  JalaliDate result;
  // Example: days 40 gives month 2, day 10; days 365 gives month 7 + 179 / 30 = 12, day 1 + 179 %
  // 30 = 30.
  if (days < 186) {
    result.month = int(1 + days / 31);
    result.day = int(1 + days % 31);
  } else {
    result.month = int(7 + (days - 186) / 30);
    result.day = int(1 + (days - 186) % 30);
  }
  result.year = int(jy);
  return result;
}

// Uses the date part as the date-time holds it, without converting its time zone.
JalaliDate toJalali(const QDateTime &dateTime) { return toJalali(dateTime.date()); }

// Built once on first call; the returned reference stays valid for the life of the program.
const QStringList &jalaliMonths() {
  static const QStringList months = {
      QStringLiteral("فروردین"), QStringLiteral("اردیبهشت"), QStringLiteral("خرداد"),
      QStringLiteral("تیر"),     QStringLiteral("مرداد"),    QStringLiteral("شهریور"),
      QStringLiteral("مهر"),     QStringLiteral("آبان"),     QStringLiteral("آذر"),
      QStringLiteral("دی"),      QStringLiteral("بهمن"),     QStringLiteral("اسفند")};
  return months;
}

}  // namespace tavu
