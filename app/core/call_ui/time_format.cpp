#include "core/call_ui/time_format.h"

#include "core/l10n/jalali.h"
#include "core/l10n/language.h"

#include <algorithm>
#include <array>

namespace tavu {
namespace {

constexpr std::array<const char *, 7> kShortWeekdays{"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
constexpr std::array<const char *, 7> kWeekdays{"Monday", "Tuesday", "Wednesday", "Thursday",
                                                "Friday", "Saturday", "Sunday"};
constexpr std::array<const char *, 12> kShortMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

QString twoDigits(qint64 value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

QDate localDay(const QDateTime &time, const QTimeZone &zone) { return time.toTimeZone(zone).date(); }

// Within a week, or in the future: the weekday is enough.
bool withinWeek(qint64 days) { return days < 7; }

// "12 فروردین" in the Persian UI, "12 Jan" in the English one; with the year when asked.
QString dateText(QDate day, bool persianYear, bool englishYear) {
  if (currentLanguage() == AppLanguage::fa) {
    const JalaliDate jalali = toJalali(day);
    QString text = QString::number(jalali.day) + u' ' + jalaliMonths().at(jalali.month - 1);
    if (persianYear) text += u' ' + QString::number(jalali.year);
    return text;
  }
  QString text = QString::number(day.day()) + u' ' + QString::fromLatin1(kShortMonths.at(day.month() - 1));
  if (englishYear) text += u' ' + QString::number(day.year());
  return text;
}

}  // namespace

QString formatClock(const QDateTime &time, const QTimeZone &zone) {
  const QTime clock = time.toTimeZone(zone).time();
  return twoDigits(clock.hour()) + u':' + twoDigits(clock.minute());
}

QString formatDuration(std::chrono::seconds duration) {
  const qint64 total = std::max<qint64>(0, duration.count());
  const qint64 hours = total / 3600, minutes = total / 60 % 60, seconds = total % 60;
  if (hours == 0) return QString::number(minutes) + u':' + twoDigits(seconds);
  return QString::number(hours) + u':' + twoDigits(minutes) + u':' + twoDigits(seconds);
}

QString formatDurationWords(std::chrono::seconds duration) {
  const qint64 total = std::max<qint64>(0, duration.count());
  const qint64 hours = total / 3600, minutes = total / 60, seconds = total % 60;
  if (hours >= 1) {
    const qint64 rest = minutes - 60 * hours;
    if (rest == 0) return QString::number(hours) + QStringLiteral(" hr");
    return QString::number(hours) + QStringLiteral(" hr ") + QString::number(rest) + QStringLiteral(" min");
  }
  if (minutes < 1) return QString::number(seconds) + QStringLiteral(" sec");
  if (seconds == 0) return QString::number(minutes) + QStringLiteral(" min");
  return QString::number(minutes) + QStringLiteral(" min ") + QString::number(seconds) + QStringLiteral(" sec");
}

qint64 calendarDaysAgo(const QDateTime &time, const QDateTime &now, const QTimeZone &zone) {
  return localDay(time, zone).daysTo(localDay(now, zone));
}

QString formatWhen(const QDateTime &time, const QDateTime &now, const QTimeZone &zone) {
  const qint64 days = calendarDaysAgo(time, now, zone);
  const QString clock = formatClock(time, zone);
  if (days == 0) return clock;
  if (days == 1) return QStringLiteral("Yesterday · ") + clock;
  const QDate day = localDay(time, zone);
  if (withinWeek(days)) return QString::fromLatin1(kShortWeekdays.at(day.dayOfWeek() - 1)) + QStringLiteral(" · ") + clock;
  return dateText(day, false, false) + QStringLiteral(" · ") + clock;
}

QString dayHeading(const QDateTime &date, const QDateTime &now, const QTimeZone &zone) {
  const qint64 days = calendarDaysAgo(date, now, zone);
  if (days == 0) return QStringLiteral("Today");
  if (days == 1) return QStringLiteral("Yesterday");
  const QDate day = localDay(date, zone);
  if (withinWeek(days)) return QString::fromLatin1(kWeekdays.at(day.dayOfWeek() - 1));
  return dateText(day, true, day.year() != localDay(now, zone).year());
}

}  // namespace tavu
