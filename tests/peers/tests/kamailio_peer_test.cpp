// The peer helpers themselves: the proxy starts, speaks SIP over a "sip" WebSocket, challenges
// with the chosen digest algorithm, and survives kill + restart on the same port; the media
// relay starts, the proxy finds it, and both are gone after stop.
#include "tests/peers/kamailio_peer.h"
#include "tests/peers/rtpengine_peer.h"
#include "tests/suites/test_suite.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <QWebSocket>
#include <QWebSocketHandshakeOptions>

using tavu::testing::KamailioPeer;
using tavu::testing::RtpenginePeer;

namespace {

// Builds one REGISTER for the user at the shared domain with no Authorization header, so the tests
// below expect the 401 challenge. The single random number (%3) ends both the Via branch and the
// Call-ID, so each request starts a new transaction and a new dialog.
QString registerRequest(const QString &user) {
  const QString d = KamailioPeer::domain();
  return QStringLiteral(
             "REGISTER sip:%2 SIP/2.0\r\n"
             "Via: SIP/2.0/WS abc.invalid;branch=z9hG4bK%3\r\n"
             "Max-Forwards: 70\r\n"
             "From: <sip:%1@%2>;tag=t1\r\n"
             "To: <sip:%1@%2>\r\n"
             "Call-ID: c%3\r\n"
             "CSeq: 1 REGISTER\r\n"
             "Contact: <sip:%1@abc.invalid;transport=ws>\r\n"
             "Expires: 300\r\n"
             "Content-Length: 0\r\n\r\n")
      .arg(user, d, QString::number(QRandomGenerator::global()->generate()));
}

// Opens a "sip" WebSocket, sends one REGISTER and returns the first answer ("" on time-out).
QString registerOnce(const QUrl &url, const QString &user) {
  // The handler keeps only the latest text frame, and the wait below ends at the first non-empty
  // one. No connection within 5 s gives "", and a server that picks another subprotocol gives a
  // readable text, so callers' startsWith checks fail with a message.
  QWebSocket ws;
  QWebSocketHandshakeOptions opts;
  opts.setSubprotocols({QStringLiteral("sip")});
  QString answer;
  QObject::connect(&ws, &QWebSocket::textMessageReceived, &ws, [&](const QString &m) { answer = m; });
  ws.open(url, opts);
  if (!QTest::qWaitFor([&] { return ws.state() == QAbstractSocket::ConnectedState; }, 5000)) return {};
  if (ws.subprotocol() != QLatin1String("sip")) return QStringLiteral("wrong subprotocol");
  ws.sendTextMessage(registerRequest(user));
  (void)QTest::qWaitFor([&] { return !answer.isEmpty(); }, 5000);
  return answer;
}

}  // namespace

class KamailioPeerTest : public QObject {
  Q_OBJECT
 private slots:
  // Checks the shared account file: the fixed domain, at least five accounts, a password for 1001,
  // and an empty password rather than a failure for a user that is not there.
  void accountsComeFromTheSharedFile() {
    QCOMPARE(KamailioPeer::domain(), QStringLiteral("tavu.test"));
    QVERIFY(KamailioPeer::accounts().size() >= 5);
    QVERIFY(!KamailioPeer::account(QStringLiteral("1001")).password.isEmpty());
    QVERIFY(KamailioPeer::account(QStringLiteral("nobody")).password.isEmpty());
  }

  // Each row starts a fresh proxy with that algorithm; its 401 must name the algorithm and offer
  // qop "auth".
  void challengesWithTheChosenAlgorithm_data() {
    QTest::addColumn<QString>("algorithm");
    QTest::newRow("md5") << QStringLiteral("MD5");
    QTest::newRow("sha256") << QStringLiteral("SHA-256");
  }
  void challengesWithTheChosenAlgorithm() {
    QFETCH(QString, algorithm);
    KamailioPeer peer;
    QVERIFY2(peer.start({algorithm}), qPrintable(peer.errorString()));
    QCOMPARE(peer.wsUrl().host(), QStringLiteral("127.0.0.1"));
    const QString answer = registerOnce(peer.wsUrl(), QStringLiteral("1001"));
    QVERIFY2(answer.startsWith(QLatin1String("SIP/2.0 401")), qPrintable(answer + peer.logText()));
    QVERIFY2(answer.contains(QLatin1String("algorithm=") + algorithm), qPrintable(answer));
    QVERIFY(answer.contains(QLatin1String("qop=\"auth\"")));
  }

  // After kill() the proxy must be gone at once and the open socket must drop within 5 s.
  // restart() must then serve the very same URL, shown by a new REGISTER on that URL getting its
  // challenge.
  void killAndRestartKeepTheUrl() {
    KamailioPeer peer;
    QVERIFY2(peer.start(), qPrintable(peer.errorString()));
    const QUrl url = peer.wsUrl();
    QWebSocket ws;
    QWebSocketHandshakeOptions opts;
    opts.setSubprotocols({QStringLiteral("sip")});
    ws.open(url, opts);
    QTRY_COMPARE_WITH_TIMEOUT(ws.state(), QAbstractSocket::ConnectedState, 5000);
    peer.kill();
    QVERIFY(!peer.isRunning());
    QTRY_COMPARE_WITH_TIMEOUT(ws.state(), QAbstractSocket::UnconnectedState, 5000);
    QVERIFY2(peer.restart(), qPrintable(peer.errorString()));
    QCOMPARE(peer.wsUrl(), url);
    QVERIFY(registerOnce(url, QStringLiteral("1002")).startsWith(QLatin1String("SIP/2.0 401")));
    peer.stop();
    QVERIFY(!peer.isRunning());
  }

  // The relay starts first because its control socket goes into the proxy's options. The proxy is
  // stopped before the relay, and afterwards neither may report running.
  void proxyUsesTheRelayAndBothStop() {
    RtpenginePeer relay;
    QVERIFY2(relay.start(), qPrintable(relay.errorString()));
    QVERIFY(relay.isRunning());
    QVERIFY(relay.controlSocket().startsWith(QLatin1String("udp:127.0.0.1:")));
    KamailioPeer proxy;
    KamailioPeer::Options options;
    options.mediaRelay = relay.controlSocket();
    QVERIFY2(proxy.start(options), qPrintable(proxy.errorString()));
    // The proxy's module pings the relay over the control socket when it starts.
    QTRY_VERIFY2_WITH_TIMEOUT(proxy.logText().contains(QStringLiteral("<%1> found").arg(relay.controlSocket())),
                              qPrintable(proxy.logText().right(1500)), 5000);
    QVERIFY(registerOnce(proxy.wsUrl(), QStringLiteral("1001")).startsWith(QLatin1String("SIP/2.0 401")));
    proxy.stop();
    relay.stop();
    QVERIFY(!proxy.isRunning());
    QVERIFY(!relay.isRunning());
  }

  // Only a relay on loopback can be put into the proxy's configuration.
  void proxyRefusesARelayElsewhere() {
    KamailioPeer proxy;
    KamailioPeer::Options options;
    // The address is not on loopback and carries a quote and extra text. start() must refuse it
    // with the loopback error, and no proxy may be left running.
    options.mediaRelay = QStringLiteral("udp:192.0.2.1:2223\" -A X");
    QVERIFY(!proxy.start(options));
    QVERIFY2(proxy.errorString().contains(QLatin1String("not a loopback ng socket")), qPrintable(proxy.errorString()));
    QVERIFY(!proxy.isRunning());
  }
};

// Registers the suite as kamailio_peer_test with a QCoreApplication and no GUI.
TAVU_TEST_GUILESS_MAIN(KamailioPeerTest)
#include "kamailio_peer_test.moc"
