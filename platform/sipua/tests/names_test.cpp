// State names as the connection log writes them, the cause-name table, and the transport's
// URL rule and back-off bounds.
#include "platform/sipua/cause_names.h"
#include "platform/sipua/user_agent.h"
#include "platform/sipua/ws_transport.h"
#include "tests/suites/test_suite.h"

#include <QTest>

using namespace tavu::sipua;

// Pure checks with no network: state names as text, the status-to-cause table, the transport's URL
// rule and its reconnect delay bounds.
class NamesTest : public QObject {
  Q_OBJECT
 private slots:
  void stateNames() {
    QCOMPARE(stateName(RegistrationState::None), QStringLiteral("NONE"));
    QCOMPARE(stateName(RegistrationState::RegistrationFailed), QStringLiteral("REGISTRATION_FAILED"));
    QCOMPARE(stateName(RegistrationState::Registered), QStringLiteral("REGISTERED"));
    QCOMPARE(stateName(RegistrationState::Unregistered), QStringLiteral("UNREGISTERED"));
    QCOMPARE(stateName(TransportState::Connecting), QStringLiteral("CONNECTING"));
    QCOMPARE(stateName(TransportState::Connected), QStringLiteral("CONNECTED"));
    QCOMPARE(stateName(TransportState::Disconnected), QStringLiteral("DISCONNECTED"));
    // The list index is cast to CallState, so the order must match the enum values 0 to 13. An
    // enum value inserted in the middle shifts every later name.
    const QStringList calls{"NONE",  "CALL_INITIATION", "CONNECTING", "PROGRESS", "ACCEPTED",
                            "CONFIRMED", "STREAM",      "HOLD",       "UNHOLD",   "MUTED",
                            "UNMUTED", "REFER",         "ENDED",      "FAILED"};
    for (int i = 0; i < calls.size(); ++i) QCOMPARE(stateName(static_cast<CallState>(i)), calls[i]);
  }

  void causeForStatus_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("cause");
    // Several statuses share one cause; for example, 486 and 600 both map to Busy. 500, 415 and
    // 699 each expect the general "SIP Failure Code".
    const QList<QPair<int, QString>> table{
        {487, "Canceled"}, {486, "Busy"},         {600, "Busy"},         {403, "Rejected"},
        {603, "Rejected"}, {404, "Not Found"},    {604, "Not Found"},    {480, "Unavailable"},
        {410, "Unavailable"}, {484, "Address Incomplete"}, {408, "Request Timeout"}, {302, "Redirected"},
        {380, "Redirected"}, {401, "Authentication Error"}, {407, "Authentication Error"},
        {488, "Incompatible SDP"}, {606, "Incompatible SDP"}, {500, "SIP Failure Code"}, {415, "SIP Failure Code"},
        {699, "SIP Failure Code"}};
    // Each row is named by its status number.
    for (const auto &[s, c] : table) QTest::addRow("%d", s) << s << c;
  }
  void causeForStatus() {
    QFETCH(int, status);
    QFETCH(QString, cause);
    QCOMPARE(causes::causeForStatus(status), cause);
  }

  void urlRule_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("wss anywhere") << "wss://pbx.example.com/ws" << true;
    QTest::newRow("ws loopback v4") << "ws://127.0.0.1:8080" << true;
    QTest::newRow("ws loopback name") << "ws://localhost:8080" << true;
    QTest::newRow("ws loopback v6") << "ws://[::1]:8080" << true;
    QTest::newRow("ws remote") << "ws://pbx.example.com/ws" << false;
    QTest::newRow("ws private address") << "ws://10.1.2.3/ws" << false;
    QTest::newRow("http") << "https://pbx.example.com" << false;
    QTest::newRow("empty") << "" << false;
  }
  void urlRule() {
    QFETCH(QString, url);
    QFETCH(bool, allowed);
    // checkUrl returns an empty string for an allowed URL, so isEmpty must equal the row's
    // verdict.
    QCOMPARE(WsTransport::checkUrl(QUrl(url)).isEmpty(), allowed);
  }

  // The bounds 2 and 30 are in seconds and the result is in milliseconds. Attempts 0 to 11 with
  // jitter 0, 0.5 and 0.999 must all land within 2000 to 30000.
  void recoveryDelayStaysWithinBounds() {
    for (int attempt = 0; attempt < 12; ++attempt) {
      for (double jitter : {0.0, 0.5, 0.999}) {
        const int d = WsTransport::recoveryDelayMs(attempt, 2, 30, jitter);
        QVERIFY2(d >= 2000 && d <= 30000, qPrintable(QString::number(d)));
      }
    }
    // With jitter 0.5: attempt 0 gives 2000, attempt 2 gives 8000, matching 2 s doubled twice, and
    // attempt 10 is capped at 30000.
    QCOMPARE(WsTransport::recoveryDelayMs(0, 2, 30, 0.5), 2000);
    QCOMPARE(WsTransport::recoveryDelayMs(2, 2, 30, 0.5), 8000);
    QCOMPARE(WsTransport::recoveryDelayMs(10, 2, 30, 0.5), 30000);
    // Jitter spreads agents that lost the same server.
    QVERIFY(WsTransport::recoveryDelayMs(2, 2, 30, 0.0) < WsTransport::recoveryDelayMs(2, 2, 30, 0.99));
  }
};

TAVU_TEST_GUILESS_MAIN(NamesTest)
#include "names_test.moc"
