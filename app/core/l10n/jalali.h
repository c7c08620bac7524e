#pragma once
// Jalali (Solar Hijri) dates for the Persian UI: the day, month and year of a calendar day, and
// the Persian month names.

#include <QDate>
#include <QDateTime>
#include <QStringList>

namespace tavu {

struct JalaliDate {
  int day = 0;    // 1..31
  int month = 0;  // 1..12
  int year = 0;
  friend bool operator==(const JalaliDate &, const JalaliDate &) = default;
};

// The Jalali date of `date`'s calendar day, by the 33-year arithmetic rule of the app (which
// Qt's own Jalali calendar matches only from 1900 to early 2058).
JalaliDate toJalali(QDate date);
// The calendar day as the date-time holds it: callers pass local times, so it is the local day.
JalaliDate toJalali(const QDateTime &dateTime);

// "فروردین" .. "اسفند"; month n is item n - 1.
const QStringList &jalaliMonths();

}  // namespace tavu
