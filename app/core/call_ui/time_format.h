#pragma once
// The clock, running-time and "when" texts of the lists and call screens, and the day headings of
// grouped lists. Pure functions: the moment, "now" and the time zone are given; the language is
// the current UI language. The texts are English whose pieces ("Yesterday", "Mon", "Today", "hr")
// the translation knows, so a label translates them when it shows them; only the Persian dates
// older than a week are built here, as Jalali dates with Persian month names.
//
// Days are calendar days of the given zone, never steps of 24 hours, so a change of daylight-saving
// time does not move a moment into another day.

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <chrono>

namespace tavu {

// "09:05", "23:50": the hour and minute in `zone`, two digits each.
QString formatClock(const QDateTime &time, const QTimeZone &zone);
// A running time: "0:07", "12:30" below an hour, "1:02:09" from one. A negative span counts as 0.
QString formatDuration(std::chrono::seconds duration);
// "45 sec", "2 min", "2 min 5 sec", "1 hr", "1 hr 2 min" (from an hour the seconds are dropped).
QString formatDurationWords(std::chrono::seconds duration);

// Calendar days from the day of `time` to the day of `now` in `zone`: 0 today, 1 yesterday,
// negative for a moment in the future.
qint64 calendarDaysAgo(const QDateTime &time, const QDateTime &now, const QTimeZone &zone);

// A short label of a past moment: the clock today, "Yesterday · 23:50", "Mon · 09:05" within a
// week (and for a moment in the future), else the date and the clock.
QString formatWhen(const QDateTime &time, const QDateTime &now, const QTimeZone &zone);
// The heading of a day in grouped lists: "Today", "Yesterday", the weekday within a week (and in
// the future), else the date; the English date carries the year only when it is another year,
// the Persian (Jalali) date always.
QString dayHeading(const QDateTime &date, const QDateTime &now, const QTimeZone &zone);

}  // namespace tavu
