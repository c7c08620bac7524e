// Provisioning links and the normalised server address every request is built on.

#include "core/api/provisioning_link.h"
#include "core/api/server_address.h"
#include "core/api/tavu_api.h"
#include "tests/suites/test_suite.h"

#include <QTest>

using namespace tavu;

class ServerAddressTest : public QObject {
  Q_OBJECT

 private slots:
  void tryParse_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("code");
    QTest::newRow("plain") << "tavu://provision?server=pbx.example.com&code=ABCD-1234" << true << "pbx.example.com" << "ABCD-1234";
    QTest::newRow("blanks around, percent-encoded")
        << "  tavu://provision?server=https%3A%2F%2Fpbx.example.com%3A8443&code=AB%2DCD%2D12 \n" << true
        << "https://pbx.example.com:8443" << "AB-CD-12";
    QTest::newRow("capitals") << "TAVU://PROVISION?server=x&code=y" << true << "x" << "y";
    QTest::newRow("empty values count") << "tavu://provision?server=&code=" << true << "" << "";
    QTest::newRow("extra parameter, path, fragment") << "tavu://provision/x?a=1&code=c&server=s#f" << true << "s" << "c";
    QTest::newRow("without code") << "tavu://provision?server=x" << false << "" << "";
    QTest::newRow("without server") << "tavu://provision?code=x" << false << "" << "";
    QTest::newRow("other host") << "tavu://connect?server=x&code=y" << false << "" << "";
    QTest::newRow("https scheme") << "https://provision?server=x&code=y" << false << "" << "";
    QTest::newRow("a plain code") << "ABCD-1234" << false << "" << "";
    QTest::newRow("not a URI") << "tavu://provision?server=x&code=y z" << false << "" << "";
    QTest::newRow("empty") << "" << false << "" << "";
  }
  void tryParse() {
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(QString, server);
    QFETCH(QString, code);
    const auto link = ProvisioningLink::tryParse(text);
    QCOMPARE(link.has_value(), accepted);
    if (link) {
      QCOMPARE(link->server, server);
      QCOMPARE(link->code, code);
    }
  }

  void normalizeServer_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("normalised");
    QTest::newRow("bare host") << "  pbx.example.com " << "https://pbx.example.com";
    QTest::newRow("http, port, path, fragment") << "http://pbx.example.com:8080/admin/x#top" << "http://pbx.example.com:8080";
    QTest::newRow("query dropped") << "https://pbx.example.com/?a=b" << "https://pbx.example.com";
    QTest::newRow("trailing slash") << "https://pbx.example.com/" << "https://pbx.example.com";
    QTest::newRow("host with port only") << "10.0.0.5:8443" << "https://10.0.0.5:8443";
    QTest::newRow("user and password dropped") << "https://ops:pa%40ss@pbx.example.com/x" << "https://pbx.example.com";
    QTest::newRow("user dropped, no scheme") << "alice@10.0.0.5:8443" << "https://10.0.0.5:8443";
    QTest::newRow("IPv6") << "http://[::1]:9000/" << "http://[::1]:9000";
  }
  void normalizeServer() {
    QFETCH(QString, text);
    QFETCH(QString, normalised);
    QCOMPARE(TavuApi::normalizeServer(text), normalised);
    // Normalising an already normalised address returns it unchanged.
    QCOMPARE(TavuApi::normalizeServer(normalised), normalised);
  }

  void unreadableAddress_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("blank inside") << "pbx example.com";
    QTest::newRow("bad port") << "https://pbx.example.com:99999";
    QTest::newRow("no host") << "https://";
    QTest::newRow("only blanks") << "   ";
  }
  void unreadableAddress() {
    QFETCH(QString, text);
    QVERIFY_THROWS_EXCEPTION(ServerAddressError, TavuApi::normalizeServer(text));
  }

  void passwordNeverShown_data() {
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("shown");
    QTest::newRow("user and password") << "https://ops:s3cret@pbx.example.com:8443" << "https://ops@pbx.example.com:8443";
    QTest::newRow("user only") << "https://ops@pbx.example.com" << "https://ops@pbx.example.com";
    QTest::newRow("none") << "https://pbx.example.com" << "https://pbx.example.com";
  }
  void passwordNeverShown() {
    QFETCH(QString, server);
    QFETCH(QString, shown);
    QCOMPARE(serverWithoutPassword(server), shown);
    // The client's own address carries no user information at all.
    const TavuApi api(server, std::nullopt);
    QCOMPARE(api.shownServer(), api.server());
    QVERIFY(!api.server().contains(QLatin1Char('@')));
  }

  void audioPaths() {
    QCOMPARE(TavuApi::voicemailAudioPath(QStringLiteral("vm-1")), QStringLiteral("/api/phone/voicemails/vm-1/audio"));
    QCOMPARE(TavuApi::feedbackAudioPath(QStringLiteral("fb 1")), QStringLiteral("/api/phone/feedback/fb 1/audio"));
    QCOMPARE(TavuApi::recordingAudioPath(QStringLiteral("1765.5"), QStringLiteral("in")),
             QStringLiteral("/api/phone/recordings/1765.5/in"));
    // Context and mailbox are encoded as URI components; the kind goes in as it is.
    QCOMPARE(TavuApi::voicemailGreetingAudioPath(QStringLiteral("sales/eu"), QStringLiteral("101@pbx"), QStringLiteral("busy")),
             QStringLiteral("/api/phone/voicemail-greetings/sales%2Feu/101%40pbx/busy/audio"));
  }

  void avatarUrlAndAuthHeaders() {
    const TavuApi api(QStringLiteral("https://pbx.example.com/"), QStringLiteral("tok-1"));
    QCOMPARE(api.avatarUrl(QStringLiteral("sara ahmadi"), 3), QStringLiteral("https://pbx.example.com/api/phone/avatars/sara%20ahmadi?v=3"));
    QCOMPARE(api.authHeaders(), (QMap<QString, QString>{{"Authorization", "Bearer tok-1"}}));
    QVERIFY(TavuApi(QStringLiteral("pbx.example.com"), std::nullopt).authHeaders().isEmpty());
  }
};

TAVU_TEST_GUILESS_MAIN(ServerAddressTest)
#include "server_address_test.moc"
