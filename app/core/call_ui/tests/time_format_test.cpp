// The person and time texts: running times, "when" labels and day headings by calendar day (also
// across a change of daylight-saving time and a year boundary, in both languages), the presence
// line, and grouping a list by day.
#include "core/call_ui/day_grouping.h"
#include "core/call_ui/presence_look.h"
#include "core/call_ui/time_format.h"
#include "core/l10n/language.h"
#include "core/l10n/translation.h"
#include "tests/suites/test_suite.h"

#include <QTest>

using tavu::AppLanguage;
using tavu::DigitsMode;
using tavu::Presence;

// Presence must be a registered metatype to be used as a QTest data column.
Q_DECLARE_METATYPE(tavu::Presence)

namespace {

const QTimeZone kUtc = QTimeZone::utc();
// Berlin supplies real daylight-saving changes. initTestCase stops the run if the zone data is
// missing.
const QTimeZone kBerlin("Europe/Berlin");

// A wall-clock moment "yyyy-MM-dd HH:mm" in `zone`.
QDateTime at(const char *text, const QTimeZone &zone = kUtc) {
  // The text is parsed without a zone and then given one, keeping the wall-clock reading:
  // "2025-06-01 09:05" with kBerlin means 09:05 on Berlin clocks.
  QDateTime time = QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm"));
  time.setTimeZone(zone);
  return time;
}

// A minimal list entry for groupByDay: an id to print and the moment that picks its day.
struct Item {
  QString id;
  QDateTime when;
};

}  // namespace

// Registered so a list of Items can be a QTest column.
Q_DECLARE_METATYPE(QList<Item>)

namespace {

// A grouped list as text: headings in brackets, items by id.
QStringList flattened(const QList<tavu::DayGrouped<Item>> &list) {
  QStringList out;
  for (const auto &entry : list) {
    // Headings come out in brackets, so "[Today]" cannot be mistaken for an item id.
    if (const auto *heading = std::get_if<tavu::DayHeading>(&entry)) out.append(u'[' + heading->text + u']');
    else out.append(std::get<Item>(entry).id);
  }
  return out;
}

}  // namespace

class TimeFormatTest : public QObject {
  Q_OBJECT

 private slots:
  // Without the zone data, the Berlin rows would not test any daylight-saving change.
  void initTestCase() { QVERIFY2(kBerlin.isValid(), "the time zone data is missing"); }
  void cleanup() {
    tavu::setCurrentLanguage(AppLanguage::en);
    tavu::setCurrentDigits(DigitsMode::all);
  }

  // The running form gains an hour field from 3600 s. The word form drops the seconds once there
  // is an hour, so 3659 s is just "1 hr", while 125 s is "2 min 5 sec". Negative values read as 0.
  void durations_data() {
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("running");
    QTest::addColumn<QString>("words");
    QTest::newRow("0 s") << 0 << "0:00" << "0 sec";
    QTest::newRow("7 s") << 7 << "0:07" << "7 sec";
    QTest::newRow("45 s") << 45 << "0:45" << "45 sec";
    QTest::newRow("59 s") << 59 << "0:59" << "59 sec";
    QTest::newRow("120 s") << 120 << "2:00" << "2 min";
    QTest::newRow("125 s") << 125 << "2:05" << "2 min 5 sec";
    QTest::newRow("12:30") << 750 << "12:30" << "12 min 30 sec";
    QTest::newRow("3600 s") << 3600 << "1:00:00" << "1 hr";
    QTest::newRow("3659 s: seconds dropped") << 3659 << "1:00:59" << "1 hr";
    QTest::newRow("3720 s") << 3720 << "1:02:00" << "1 hr 2 min";
    QTest::newRow("1:02:09") << 3729 << "1:02:09" << "1 hr 2 min";
    QTest::newRow("negative counts as 0") << -5 << "0:00" << "0 sec";
  }
  void durations() {
    QFETCH(int, seconds);
    QFETCH(QString, running);
    QFETCH(QString, words);
    QCOMPARE(tavu::formatDuration(std::chrono::seconds(seconds)), running);
    QCOMPARE(tavu::formatDurationWords(std::chrono::seconds(seconds)), words);
  }

  // formatDurationWords gives English text that tr turns into Persian, with Persian digits.
  void wordsReadInPersian() {
    // The word forms are exactly those the Persian patterns translate.
    tavu::setCurrentLanguage(AppLanguage::fa);
    QCOMPARE(tavu::tr(tavu::formatDurationWords(std::chrono::seconds(3720))), u"۱ ساعت و ۲ دقیقه"_qs);
    QCOMPARE(tavu::tr(tavu::formatDurationWords(std::chrono::seconds(125))), u"۲ دقیقه و ۵ ثانیه"_qs);
  }

  // The zone passed in, not the moment's own zone, decides the clock reading: 21:50 UTC in June is
  // 23:50 in Berlin, at UTC+2.
  void clockInTheZone() {
    QCOMPARE(tavu::formatClock(at("2025-06-01 09:05"), kUtc), u"09:05"_qs);
    // The same moment on the clocks of Berlin (summer time).
    QCOMPARE(tavu::formatClock(at("2025-06-01 21:50"), kBerlin), u"23:50"_qs);
  }

  // Traced from the rows: the same calendar day shows the clock time and "Today", and the day
  // before shows "Yesterday · HH:mm". Other days up to six away show a short weekday and the full
  // weekday name. Seven or more days back show the day and month, and the heading adds the year
  // only for another year.
  void whenAndHeading_data() {
    QTest::addColumn<AppLanguage>("language");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<QTimeZone>("zone");
    QTest::addColumn<QString>("when");
    QTest::addColumn<QString>("heading");
    const auto en = AppLanguage::en, fa = AppLanguage::fa;
    QTest::newRow("today") << en << at("2025-01-02 00:30") << at("2025-01-02 00:05") << kUtc << "00:05" << "Today";
    // 2024-12-31 is two days before 2025-01-02, so it still gets the weekday form even across the
    // year.
    QTest::newRow("two days, across the year") << en << at("2025-01-02 00:30") << at("2024-12-31 23:50") << kUtc
                                               << "Tue · 23:50" << "Tuesday";
    QTest::newRow("yesterday at 23:50") << en << at("2025-01-02 00:30") << at("2025-01-01 23:50") << kUtc
                                        << "Yesterday · 23:50" << "Yesterday";
    QTest::newRow("six days") << en << at("2025-01-08 09:00") << at("2025-01-02 09:05") << kUtc << "Thu · 09:05"
                              << "Thursday";
    // February 2025 has 28 days, so 20 Feb lies 23 days before 15 Mar. That gives the date form,
    // with no year because the year is the same.
    QTest::newRow("seven days, same year") << en << at("2025-03-15 09:00") << at("2025-02-20 09:05") << kUtc
                                           << "20 Feb · 09:05" << "20 Feb";
    // Fourteen days back, in the year before: the heading carries "2024", while the when label
    // does not.
    QTest::newRow("older, another year") << en << at("2025-01-03 10:00") << at("2024-12-20 08:00") << kUtc
                                         << "20 Dec · 08:00" << "20 Dec 2024";
    // Three days ahead also gets the weekday form.
    QTest::newRow("future") << en << at("2025-01-02 12:00") << at("2025-01-05 10:00") << kUtc << "Sun · 10:00"
                            << "Sunday";
    // 23 h 40 min before "now" across the spring change: two calendar days, not "today".
    QTest::newRow("spring change") << en << at("2025-03-31 00:30", kBerlin) << at("2025-03-29 23:50", kBerlin)
                                   << kBerlin << "Sat · 23:50" << "Saturday";
    // 24 h 20 min before "now" across the autumn change: still the same calendar day.
    QTest::newRow("autumn change") << en << at("2025-10-26 23:30", kBerlin) << at("2025-10-26 00:10", kBerlin)
                                   << kBerlin << "00:10" << "Today";
    // The moment is read in the zone given: 23:30 UTC is already the next day in Berlin.
    QTest::newRow("day of the zone") << en << at("2025-01-02 12:00") << at("2025-01-01 23:30") << kBerlin << "00:30"
                                     << "Today";
    // "Yesterday" comes back as an English key even with Persian chosen, and only the later tr
    // call makes it Persian.
    QTest::newRow("fa yesterday stays English") << fa << at("2025-01-02 00:30") << at("2025-01-01 14:05") << kUtc
                                                << "Yesterday · 14:05" << "Yesterday";
    // Older dates come out already in the Persian calendar's month and year, with Latin digits.
    QTest::newRow("fa ten days ago") << fa << at("2025-01-11 10:00") << at("2025-01-01 14:05") << kUtc
                                     << u"12 دی · 14:05"_qs << u"12 دی 1403"_qs;
    QTest::newRow("fa across the year") << fa << at("2025-01-03 10:00") << at("2024-12-20 08:00") << kUtc
                                        << u"30 آذر · 08:00"_qs << u"30 آذر 1403"_qs;
  }
  // The language is set before both calls, and both read the calendar day in the given zone.
  void whenAndHeading() {
    QFETCH(AppLanguage, language);
    QFETCH(QDateTime, now);
    QFETCH(QDateTime, time);
    QFETCH(QTimeZone, zone);
    QFETCH(QString, when);
    QFETCH(QString, heading);
    tavu::setCurrentLanguage(language);
    QCOMPARE(tavu::formatWhen(time, now, zone), when);
    QCOMPARE(tavu::dayHeading(time, now, zone), heading);
  }

  // For days from -7 to 8, the moment is now minus that many days, covering a week ahead and eight
  // days back. After tr, each text must contain no Latin letter.
  void everyTextReadsInPersian() {
    // Every day of the last and the next week and every presence line: nothing stays English.
    tavu::setCurrentLanguage(AppLanguage::fa);
    const QDateTime now = at("2025-01-08 12:00");
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    for (int days = -7; days <= 8; ++days) {
      const QDateTime time = now.addDays(-days);
      for (const QString &text : {tavu::formatWhen(time, now, kUtc), tavu::dayHeading(time, now, kUtc)})
        QVERIFY2(!tavu::tr(text).contains(latin), qPrintable(text));
    }
    // Unknown and offline are left out of this loop; presence_data covers offline in Persian.
    for (auto presence : {Presence::available, Presence::busy, Presence::occupied, Presence::dnd, Presence::ringing}) {
      tavu::Colleague colleague;
      colleague.presence = presence;
      QVERIFY(!tavu::presenceText(colleague, now, kUtc).contains(latin));
    }
  }

  // A lastSeenAt of 0 means never seen and reads "Offline". A value of -1 reads "Last seen
  // recently". Any other value is seconds since the epoch and is shown with the when label.
  void presence_data() {
    QTest::addColumn<AppLanguage>("language");
    QTest::addColumn<Presence>("presence");
    QTest::addColumn<qint64>("lastSeenAt");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("color");
    const auto en = AppLanguage::en, fa = AppLanguage::fa;
    const QColor green(0xFF13804A), red(0xFFD23B3B), amber(0xFFFFB43A), grey(0xFF7F829F);
    const qint64 yesterday = at("2025-01-01 14:05").toSecsSinceEpoch();
    QTest::newRow("available") << en << Presence::available << qint64(0) << "Available" << green;
    QTest::newRow("busy: on a call") << en << Presence::busy << qint64(0) << "On a call" << red;
    QTest::newRow("dnd") << en << Presence::dnd << qint64(0) << "Do not disturb" << red;
    QTest::newRow("occupied: busy") << en << Presence::occupied << qint64(0) << "Busy" << amber;
    QTest::newRow("ringing") << en << Presence::ringing << qint64(0) << "Ringing" << amber;
    QTest::newRow("unknown") << en << Presence::unknown << qint64(0) << "" << grey;
    QTest::newRow("offline, never seen") << en << Presence::offline << qint64(0) << "Offline" << grey;
    QTest::newRow("offline, recently") << en << Presence::offline << qint64(-1) << "Last seen recently" << grey;
    QTest::newRow("offline, yesterday") << en << Presence::offline << yesterday << "Last seen Yesterday · 14:05" << grey;
    // The Persian form translates "Yesterday", uses Persian digits and separates with an Arabic
    // comma instead of " · ".
    QTest::newRow("fa offline, yesterday") << fa << Presence::offline << yesterday << u"آخرین بازدید دیروز، ۱۴:۰۵"_qs
                                           << grey;
    QTest::newRow("fa on a call") << fa << Presence::busy << qint64(0) << u"در حال مکالمه"_qs << red;
  }
  void presence() {
    QFETCH(AppLanguage, language);
    QFETCH(Presence, presence);
    QFETCH(qint64, lastSeenAt);
    QFETCH(QString, text);
    QFETCH(QColor, color);
    tavu::setCurrentLanguage(language);
    tavu::setCurrentDigits(DigitsMode::all);
    tavu::Colleague colleague;
    colleague.presence = presence;
    colleague.lastSeenAt = lastSeenAt;
    // Now is fixed at 2025-01-02 09:00 UTC, so a last-seen time of 2025-01-01 14:05 falls on
    // yesterday.
    QCOMPARE(tavu::presenceText(colleague, at("2025-01-02 09:00"), kUtc), text);
    QCOMPARE(tavu::presenceColor(presence), color);
  }

  // Items arrive newest first. A heading is added each time the day differs from the previous
  // item, so a day that appears again later gets a second heading.
  void groupByDay_data() {
    QTest::addColumn<QList<Item>>("items");
    QTest::addColumn<QStringList>("grouped");
    QTest::newRow("empty") << QList<Item>{} << QStringList{};
    QTest::newRow("one day") << QList<Item>{{"a", at("2025-01-02 11:00")}, {"b", at("2025-01-02 08:00")}}
                             << QStringList{"[Today]", "a", "b"};
    QTest::newRow("three days, newest first")
        << QList<Item>{{"a", at("2025-01-02 11:00")}, {"b", at("2025-01-01 23:59")}, {"c", at("2025-01-01 00:00")},
                       {"d", at("2024-12-31 18:00")}}
        << QStringList{"[Today]", "a", "[Yesterday]", "b", "c", "[Tuesday]", "d"};
    QTest::newRow("equal headings apart get one each")
        << QList<Item>{{"a", at("2025-01-02 11:00")}, {"b", at("2025-01-01 10:00")}, {"c", at("2025-01-02 09:00")}}
        << QStringList{"[Today]", "a", "[Yesterday]", "b", "[Today]", "c"};
    QTest::newRow("older days carry the date")
        << QList<Item>{{"a", at("2024-12-20 11:00")}, {"b", at("2024-12-20 10:00")}, {"c", at("2024-12-19 10:00")}}
        << QStringList{"[20 Dec 2024]", "a", "b", "[19 Dec 2024]", "c"};
  }
  void groupByDay() {
    QFETCH(QList<Item>, items);
    QFETCH(QStringList, grouped);
    // Now is 2025-01-02 12:00 UTC, so 2025-01-01 is Yesterday and 2024-12-31 is Tuesday.
    const auto list = tavu::groupByDay(items, [](const Item &item) { return item.when; }, at("2025-01-02 12:00"), kUtc);
    QCOMPARE(flattened(list), grouped);
  }

  // The autumn change day in Berlin lasts 25 hours, so timing in whole 24-hour steps would split
  // it.
  void groupByDayAcrossDaylightSaving() {
    // 00:10 and 23:30 of the autumn change are 24 h 20 min apart on one calendar day.
    const QList<Item> items{{"late", at("2025-10-26 23:30", kBerlin)}, {"early", at("2025-10-26 00:10", kBerlin)},
                            {"before", at("2025-10-25 23:50", kBerlin)}};
    // Now is 23:45 on the change day. Both "late" and "early" fall under Today, and 23:50 on the
    // 25th falls under Yesterday.
    const auto list = tavu::groupByDay(items, [](const Item &item) { return item.when; },
                                       at("2025-10-26 23:45", kBerlin), kBerlin);
    QCOMPARE(flattened(list), (QStringList{"[Today]", "late", "early", "[Yesterday]", "before"}));
  }
};

TAVU_TEST_GUILESS_MAIN(TimeFormatTest)
#include "time_format_test.moc"
