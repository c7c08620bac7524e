#pragma once
// The four seasonal holidays of the holiday app icon: which one is active on a date. Nowruz, Yalda
// and Mehregan follow the Jalali calendar; Ramadan follows a fixed table of Gregorian dates.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace tavu {

struct Holiday {
  QString id;   // "nowruz", "yalda", "mehregan" or "ramadan"
  QString key;  // the id, ":" and the first day of this year's window, e.g. "nowruz:2026-3-16"
  friend bool operator==(const Holiday &, const Holiday &) = default;
};

// A range of Gregorian days, both ends included.
struct DateWindow {
  QDate from;
  QDate to;
  bool contains(QDate date) const { return from <= date && date <= to; }
};

// The Ramadan windows the program knows; after the last one no Ramadan applies.
const QList<DateWindow> &ramadanWindows();

// Whether `date`'s Jalali day lies in the window of the holiday `id`: nowruz from 25 Esfand to
// 13 Farvardin, yalda from 27 Azar to 1 Dey, mehregan from 13 to 17 Mehr. Any other id: false.
bool inJalaliWindow(const QString &id, QDate date);

// The holiday active on the local calendar day of `time`; when several windows hold that day,
// the one that began last. Nothing outside every window.
std::optional<Holiday> activeHoliday(const QDateTime &time);

}  // namespace tavu
