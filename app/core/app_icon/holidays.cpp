/*
 * Decides which seasonal holiday is active on a local date. The Jalali holidays convert the date
 * with toJalali and test fixed month and day ranges, then step back one day at a time to find
 * where the window began. Ramadan comes from a fixed table of Gregorian windows. All matching
 * windows are ordered by their start, and the one that began last wins; its key is built from the
 * id and that start.
 */
#include "core/app_icon/holidays.h"

#include "core/l10n/jalali.h"

#include <algorithm>
#include <array>

namespace tavu {
namespace {

// How far back the start of a Jalali window is looked for; every window is shorter.
constexpr int kMaxStepsBack = 45;

// Month and day are not zero-padded: Nowruz starting on 16 March 2026 gives "nowruz:2026-3-16".
QString keyOf(const QString &id, QDate start) {
  return QStringLiteral("%1:%2-%3-%4").arg(id).arg(start.year()).arg(start.month()).arg(start.day());
}

struct Candidate {
  QDate start;
  Holiday holiday;
};

}  // namespace

const QList<DateWindow> &ramadanWindows() {
  static const QList<DateWindow> windows = {
      {QDate(2026, 2, 17), QDate(2026, 3, 23)}, {QDate(2027, 2, 7), QDate(2027, 3, 13)},
      {QDate(2028, 1, 27), QDate(2028, 3, 1)},  {QDate(2029, 1, 15), QDate(2029, 2, 18)},
      {QDate(2030, 1, 4), QDate(2030, 2, 7)},   {QDate(2030, 12, 25), QDate(2031, 1, 27)},
  };
  return windows;
}

bool inJalaliWindow(const QString &id, QDate date) {
  const JalaliDate j = toJalali(date);
  // Nowruz spans the Jalali new year, so it takes the end of month 12 and the start of month 1.
  if (id == u"nowruz") return (j.month == 12 && j.day >= 25) || (j.month == 1 && j.day <= 13);
  if (id == u"yalda") return (j.month == 9 && j.day >= 27) || (j.month == 10 && j.day == 1);
  if (id == u"mehregan") return j.month == 7 && j.day >= 13 && j.day <= 17;
  return false;
}

std::optional<Holiday> activeHoliday(const QDateTime &time) {
  const QDate date = time.toLocalTime().date();
  // An invalid time gives an invalid date, which counts as no holiday.
  if (!date.isValid()) return std::nullopt;
  QList<Candidate> candidates;
  static const std::array<QString, 3> jalaliIds = {QStringLiteral("nowruz"), QStringLiteral("yalda"),
                                                   QStringLiteral("mehregan")};
  for (const QString &id : jalaliIds) {
    if (!inJalaliWindow(id, date)) continue;
    // Calendar days rather than 24-hour steps, so a daylight-saving change cannot skip a day.
    QDate start = date;
    // Stops at the last day still inside the window, or after 45 steps. For example, 20 December
    // 2026 walks back to 18 December, the start of Yalda that the tests expect.
    for (int step = 0; step < kMaxStepsBack && inJalaliWindow(id, start.addDays(-1)); ++step) start = start.addDays(-1);
    candidates.append({start, {id, keyOf(id, start)}});
  }
  const QString ramadan = QStringLiteral("ramadan");
  for (const DateWindow &window : ramadanWindows()) {
    if (window.contains(date)) candidates.append({window.from, {ramadan, keyOf(ramadan, window.from)}});
  }
  if (candidates.isEmpty()) return std::nullopt;
  // The sort is stable, so windows with equal starts keep their order of insertion, and last()
  // picks the latest-starting one. For example, 20 March 2026 lies in Ramadan (from 17 February)
  // and Nowruz (from 16 March), and Nowruz wins.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate &a, const Candidate &b) { return a.start < b.start; });
  return candidates.last().holiday;
}

}  // namespace tavu
