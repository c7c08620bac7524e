// The Status section and its chooser sheet over the test telephone system: the row's subtitle,
// the sheet's chips and rows, and the minutes a chosen status sends on the run's clock.

#include "core/api/tests/wait_task.h"
#include "core/data/tests/data_fixture.h"
#include "core/status/own_status.h"
#include "features/profile/status_section_model.h"
#include "tests/suites/test_suite.h"

#include <QAbstractItemModelTester>
#include <QTest>

using namespace tavu;
using testing::DataFixture;

namespace {

// Returns the body of the last POST to the status path, since each later match overwrites the
// earlier one. An empty Json means no status was sent.
Json lastStatusSent(const DataFixture &f) {
  QByteArray body;
  for (const auto &r : f.phone.requests())
    if (r.path == "/api/phone/status" && r.method == "POST") body = r.body;
  return body.isEmpty() ? Json() : Json::parse(body.toStdString());
}

// Per-test setup: signed-in test data, the section model, and two testers that check the durations
// and statuses models on every change and report failures through QtTest.
struct SignedIn {
  DataFixture f;
  StatusSectionModel model;
  // Declared after the model, so the testers are built after it; members are initialised in
  // declaration order.
  QAbstractItemModelTester durationsTester{model.durations(), QAbstractItemModelTester::FailureReportingMode::QtTest};
  QAbstractItemModelTester statusesTester{model.statuses(), QAbstractItemModelTester::FailureReportingMode::QtTest};

  explicit SignedIn(const QDateTime &now) {
    // The clock is set before sign-in so every request and timed status uses the run's time.
    f.clock->setNow(now);
    f.signIn();
    model.attach(*f.c);
    // Waits for the first own status and then flushes, so the model has seen it before the test
    // acts.
    testing::waitTask(f.c->future(ownStatusProvider));
    f.c->flush();
  }
  // Picks `minutes` and then the status `key` in the sheet, and waits for the status to come back.
  void choose(int minutes, const QString &key) {
    model.openSheet();
    model.chooseMinutes(minutes);
    model.choose(key);
    // Polls through the event loop until the key matches or the wait times out.
    QTRY_COMPARE(model.key(), key);
  }
};

}  // namespace

class StatusSectionTest : public QObject {
  Q_OBJECT

 private slots:
  void subtitle_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<qint64>("until");
    QTest::addColumn<QString>("subtitle");
    const qint64 at1430 = QDateTime(QDate(2026, 3, 10), QTime(14, 30), QTimeZone::utc()).toSecsSinceEpoch();
    // An until of 0 means no end; at1430 gives a clock time, and only the time, not the date, is
    // shown after " · Until ".
    QTest::newRow("busy without an end") << "busy" << qint64(0) << "Others see you are busy. Calls still ring.";
    QTest::newRow("busy until a time, no date")
        << "busy" << at1430 << QString::fromUtf8("Others see you are busy. Calls still ring. · Until 14:30");
    QTest::newRow("available shows no end") << "available" << at1430 << "Calls ring and others see you online.";
    // A key that the table does not know falls back to the available text.
    QTest::newRow("a key outside the table is available")
        << "away" << at1430 << "Calls ring and others see you online.";
  }
  void subtitle() {
    QFETCH(QString, key);
    QFETCH(qint64, until);
    QFETCH(QString, subtitle);
    QCOMPARE(statusSubtitle({key, until}, QTimeZone::utc()), subtitle);
  }

  // After choosing dnd for 60 minutes, reopening the sheet resets the chip to 0. It lists the
  // chips 0, 30, 60, 240 and -1, with only chip 0 selected, and marks only dnd as current.
  void theSheetStartsUntilChangedWithTheCurrentStatusChecked() {
    SignedIn s(QDateTime(QDate(2026, 3, 10), QTime(10, 0)));
    s.choose(60, QStringLiteral("dnd"));
    s.model.openSheet();
    QCOMPARE(s.model.chosenMinutes(), 0);
    QList<int> minutes;
    for (const DurationChip &chip : s.model.durations()->rows()) {
      minutes << chip.minutes;
      QCOMPARE(chip.selected, chip.minutes == 0);
    }
    QCOMPARE(minutes, (QList<int>{0, 30, 60, 240, -1}));
    QStringList checked;
    for (const StatusSheetRow &row : s.model.statuses()->rows())
      if (row.current) checked << row.key;
    QCOMPARE(checked, QStringList{QStringLiteral("dnd")});
    s.model.chooseMinutes(240);
    s.model.chooseMinutes(240);  // the selected chip stays selected
    QCOMPARE(s.model.chosenMinutes(), 240);
  }

  void aChosenStatusSendsItsMinutes_data() {
    QTest::addColumn<QTime>("at");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("sent");
    QTest::newRow("until tomorrow at 00:30 is the next calendar day's eight")
        << QTime(0, 30) << -1 << "busy" << 1890;
    QTest::newRow("until tomorrow at 22:30") << QTime(22, 30) << -1 << "dnd" << 570;
    QTest::newRow("an hour") << QTime(10, 0) << 60 << "dnd" << 60;
    QTest::newRow("available sends no end whatever the chip") << QTime(10, 0) << 240 << "available" << 0;
  }
  void aChosenStatusSendsItsMinutes() {
    QFETCH(QTime, at);
    QFETCH(int, chosen);
    QFETCH(QString, key);
    QFETCH(int, sent);
    const QDateTime now(QDate(2026, 3, 10), at);
    SignedIn s(now);
    // Busy is chosen first so that available is a change from another status.
    if (key == QStringLiteral("available")) s.choose(0, QStringLiteral("busy"));
    s.choose(chosen, key);
    const Json body = lastStatusSent(s.f);
    QCOMPARE(QString::fromStdString(body["status"].get<std::string>()), key);
    QCOMPARE(body["minutes"].get<int>(), sent);
  }

  void aTimedStatusFromTheServerShowsItsEndInTheRow() {
    SignedIn s(QDateTime(QDate(2026, 3, 10), QTime(10, 0)));
    const qint64 until = QDateTime(QDate(2026, 3, 10), QTime(10, 30)).toSecsSinceEpoch();
    // The scripted answer sets what the status path returns, here busy ending at 10:30 on the
    // run's clock.
    s.f.script("/api/phone/status", Json::object({{"status", "busy"}, {"until", until}}));
    s.f.count(QStringLiteral("status"));
    QTRY_COMPARE(s.model.key(), QStringLiteral("busy"));
    QCOMPARE(s.model.label(), QStringLiteral("Busy"));
    // Busy's colour in the row.
    QCOMPARE(s.model.color(), QColor(0xFFB43A));
    QVERIFY2(s.model.subtitle().endsWith(QStringLiteral(" · Until 10:30")), qPrintable(s.model.subtitle()));
  }

  void aFailedFetchKeepsTheShownStatus() {
    SignedIn s(QDateTime(QDate(2026, 3, 10), QTime(10, 0)));
    s.choose(0, QStringLiteral("dnd"));
    // A 503 with an error body makes the next status fetch fail.
    s.f.script("/api/phone/status", Json::object({{"error", "Try again later."}}), 503);
    s.f.count(QStringLiteral("status"));
    QVERIFY(s.f.waitSettled(ownStatusProvider));
    // The failed fetch leaves the last known status, dnd, in place.
    QCOMPARE(s.model.key(), QStringLiteral("dnd"));
  }
};

// Runs the test class without a GUI application.
TAVU_TEST_GUILESS_MAIN(StatusSectionTest)
#include "status_section_test.moc"
