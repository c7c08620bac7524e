// The own status: the table's lookups, the minutes a chosen duration sends, and the status as the
// test telephone system holds it, set, refetched and refused.

#include "core/api/tests/wait_task.h"
#include "core/data/tests/data_fixture.h"
#include "core/status/own_status.h"
#include "core/widgets/toasts.h"
#include "tests/suites/test_suite.h"

#include <QTest>

using namespace tavu;
using testing::DataFixture;

// Fixes a date where it matters, so the minute results do not depend on the day the tests run.
class OwnStatusTest : public QObject {
  Q_OBJECT

  static QByteArray lastStatusBody(const DataFixture &f) {
    // Keeps overwriting, so it returns the body of the last status POST, or an empty array if
    // there was none.
    QByteArray body;
    for (const auto &r : f.phone.requests())
      if (r.path == "/api/phone/status" && r.method == "POST") body = r.body;
    return body;
  }

 private slots:
  // Runs once before every test, so the refusal test can count rows in the toast model.
  void initTestCase() { Toasts::instance().attachHost(); }

  void tableLookups_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QColor>("color");
    // The single-integer QColor holds the same red, green and blue as the three-component colour
    // in the table.
    QTest::newRow("available") << "available" << "Available" << QColor(0x13804A);
    QTest::newRow("busy") << "busy" << "Busy" << QColor(0xFFB43A);
    QTest::newRow("dnd") << "dnd" << "Do not disturb" << QColor(0xD23B3B);
    QTest::newRow("invisible") << "invisible" << "Appear offline" << QColor(0x7F829F);
    // Any key that is not in the table, and the empty key, fall back to the first row.
    QTest::newRow("a key outside the table shows as available") << "away" << "Available" << QColor(0x13804A);
    QTest::newRow("an empty key too") << "" << "Available" << QColor(0x13804A);
  }
  void tableLookups() {
    QFETCH(QString, key);
    QFETCH(QString, label);
    QFETCH(QColor, color);
    QCOMPARE(statusLabel(key), label);
    QCOMPARE(statusColor(key), color);
  }

  void choicesInTableOrder() {
    QStringList keys;
    for (const StatusChoice &choice : statusChoices()) keys << choice.key;
    // The order is part of the contract: it is the order in which the choices are offered.
    QCOMPARE(keys, (QStringList{"available", "busy", "dnd", "invisible"}));
  }

  void minutesSent_data() {
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<qint64>("chosen");
    QTest::addColumn<qint64>("sent");
    const QDate day(2026, 3, 10);
    QTest::newRow("until changed") << QDateTime(day, QTime(10, 0)) << qint64(0) << qint64(0);
    QTest::newRow("an hour") << QDateTime(day, QTime(10, 0)) << qint64(60) << qint64(60);
    // From 22:30 to 08:00 next day is 9 h 30, which is 570 minutes.
    QTest::newRow("until tomorrow at 22:30") << QDateTime(day, QTime(22, 30)) << qint64(-1) << qint64(570);
    // One minute before today's eight still targets tomorrow's: 24 h 01, which is 1441 minutes.
    QTest::newRow("until tomorrow at 07:59") << QDateTime(day, QTime(7, 59)) << qint64(-1) << qint64(1441);
    QTest::newRow("until tomorrow at 07:00 is the next day's eight") << QDateTime(day, QTime(7, 0)) << qint64(-1)
                                                                     << qint64(1500);
    // 569.5 minutes are truncated to 569.
    QTest::newRow("a part minute is dropped") << QDateTime(day, QTime(22, 30, 30)) << qint64(-1) << qint64(569);
    // From 23:59 to 08:00 is 8 h 01, which is 481 minutes.
    QTest::newRow("just before midnight") << QDateTime(day, QTime(23, 59)) << qint64(-1) << qint64(481);
    // addDays moves 28 February 2026 to 1 March; 20:00 to 08:00 is 720 minutes.
    QTest::newRow("at the end of a month") << QDateTime(QDate(2026, 2, 28), QTime(20, 0)) << qint64(-1)
                                           << qint64(720);
  }
  void minutesSent() {
    QFETCH(QDateTime, now);
    QFETCH(qint64, chosen);
    QFETCH(qint64, sent);
    QCOMPARE(statusMinutes(chosen, now), sent);
  }

  void signedOutIsAvailableWithoutARequest() {
    DataFixture f;
    // Without signIn there is no API client, so the default comes back and nothing is requested.
    const OwnStatusResult status = testing::waitTask(f.c->future(ownStatusProvider));
    QCOMPARE(status.status, QStringLiteral("available"));
    QCOMPARE(status.until, 0);
    QCOMPARE(f.requestsTo("/api/phone/status"), 0);
  }

  void setUntilTomorrowSendsTheMinutesAndFetchesAgain() {
    DataFixture f;
    // Set before signing in so that the -1 below becomes exactly 570 minutes.
    f.clock->setNow(QDateTime(QDate(2026, 3, 10), QTime(22, 30)));
    f.signIn();
    QCOMPARE(testing::waitTask(f.c->future(ownStatusProvider)).status, QStringLiteral("available"));
    testing::waitTask(applyStatus(*f.c, QStringLiteral("busy"), -1));
    const Json sent = Json::parse(lastStatusBody(f).toStdString());
    QCOMPARE(sent["status"].get<std::string>(), "busy");
    QCOMPARE(sent["minutes"].get<int>(), 570);
    // applyStatus invalidated the provider, so this future refetches and sees the new status.
    QCOMPARE(testing::waitTask(f.c->future(ownStatusProvider)).status, QStringLiteral("busy"));
  }

  void theServersEventsFetchItAgain() {
    DataFixture f;
    f.signIn();
    testing::waitTask(f.c->future(ownStatusProvider));
    // The listener keeps the provider in use, so each topic's reload actually fetches.
    auto sub = f.c->listen(ownStatusProvider, [](const auto &) {});
    const int before = f.requestsTo("/api/phone/status");
    f.count(QStringLiteral("status"));
    QVERIFY(f.waitSettled(ownStatusProvider));
    f.count(QStringLiteral("connected"));
    QVERIFY(f.waitSettled(ownStatusProvider));
    // One fetch for each of the two topics.
    QCOMPARE(f.requestsTo("/api/phone/status"), before + 2);
  }

  void aRefusedChangeKeepsTheStatusAndShowsTheServersMessage() {
    DataFixture f;
    f.signIn();
    testing::waitTask(f.c->future(ownStatusProvider));
    // The scripted 403 makes setStatus throw TavuApiException, which carries this message.
    f.script("/api/phone/status", Json::object({{"error", "Status changes are locked by your administrator."}}), 403);
    const int toastsBefore = Toasts::instance().rowCount();
    const int fetchesBefore = f.requestsTo("/api/phone/status");
    testing::waitTask(applyStatus(*f.c, QStringLiteral("dnd")));
    QCOMPARE(Toasts::instance().rowCount(), toastsBefore + 1);
    const QModelIndex toast = Toasts::instance().index(toastsBefore);
    QCOMPARE(toast.data(Toasts::MessageRole).toString(), QStringLiteral("Status changes are locked by your administrator."));
    QVERIFY(toast.data(Toasts::ErrorRole).toBool());
    // No invalidation after a refusal, so no GET follows the POST.
    QCOMPARE(f.requestsTo("/api/phone/status"), fetchesBefore + 1);  // the refused POST, no fetch
    // The cached status stays "available".
    QCOMPARE(f.c->read(ownStatusProvider).valueOrNull()->status, QStringLiteral("available"));
  }
};

TAVU_TEST_GUILESS_MAIN(OwnStatusTest)
#include "own_status_test.moc"
