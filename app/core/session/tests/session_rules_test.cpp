/*
 * Data-driven Qt tests of two session rules with no state of their own. sameAccounts decides
 * whether a freshly fetched account list matches the running one: each row edits one field of a
 * copy of a two-account list and says whether the lists must still count as the same. deviceName
 * picks a name from an optional platform-given name and a host name, with a fixed fallback.
 */
#include "core/session/session_rules.h"
#include "tests/suites/test_suite.h"

#include <QTest>

#include <functional>

namespace tavu {
namespace {

// Builds an account where only the id and user name vary; the password is derived from the user
// name ("201" gives "pw-201"), so two accounts built here differ in id, username and password.
SipAccount account(std::int64_t id, const char *user) {
  SipAccount a;
  a.wssUrl = QStringLiteral("wss://pbx.test/ws");
  a.domain = QStringLiteral("pbx.test");
  a.id = id;
  a.label = QStringLiteral("Desk");
  a.number = QStringLiteral("02191001234");
  a.username = QString::fromLatin1(user);
  a.password = QStringLiteral("pw-") + a.username;
  a.displayName = QStringLiteral("Sara");
  return a;
}

using Change = std::function<void(QList<SipAccount> &)>;

}  // namespace
}  // namespace tavu

// Lets a QTest data column carry the std::function, which QFETCH needs in sameAccounts.
Q_DECLARE_METATYPE(tavu::Change)

namespace tavu {

class SessionRulesTest : public QObject {
  Q_OBJECT

 private slots:
  void sameAccounts_data() {
    QTest::addColumn<Change>("change");
    QTest::addColumn<bool>("same");

    // The first five rows change only connection details (websocket address, domain, display name,
    // ICE servers), which must not count as a different account list.
    QTest::newRow("unchanged") << Change([](auto &) {}) << true;
    QTest::newRow("websocket address") << Change([](auto &l) { l[0].wssUrl = QStringLiteral("wss://other/ws"); }) << true;
    QTest::newRow("domain") << Change([](auto &l) { l[1].domain = QStringLiteral("other"); }) << true;
    QTest::newRow("display name") << Change([](auto &l) { l[0].displayName = std::nullopt; }) << true;
    QTest::newRow("ice servers") << Change([](auto &l) { l[0].iceServers.append(sipua::IceServer{}); }) << true;
    // From here on, every change of credentials, identity, label, number, order or count must make
    // the lists differ.
    QTest::newRow("password") << Change([](auto &l) { l[1].password = QStringLiteral("new"); }) << false;
    QTest::newRow("user name") << Change([](auto &l) { l[0].username = QStringLiteral("299"); }) << false;
    QTest::newRow("label") << Change([](auto &l) { l[0].label = QStringLiteral("Home"); }) << false;
    QTest::newRow("number") << Change([](auto &l) { l[1].number.clear(); }) << false;
    QTest::newRow("id") << Change([](auto &l) { l[1].id = 10; }) << false;
    QTest::newRow("order") << Change([](auto &l) { std::swap(l[0], l[1]); }) << false;
    QTest::newRow("one less") << Change([](auto &l) { l.removeLast(); }) << false;
    QTest::newRow("one more") << Change([](auto &l) { l.append(account(11, "203")); }) << false;
    QTest::newRow("none") << Change([](auto &l) { l.clear(); }) << false;
  }

  void sameAccounts() {
    QFETCH(Change, change);
    QFETCH(bool, same);
    // Base list is account 7/"201" then 9/"202", so l[0] is id 7 and l[1] is id 9 in the change
    // lambdas.
    const QList<SipAccount> running{account(7, "201"), account(9, "202")};
    QList<SipAccount> fresh = running;
    change(fresh);
    // Checked in both argument orders, so every row also requires the rule to be symmetric.
    QCOMPARE(tavu::sameAccounts(running, fresh), same);
    QCOMPARE(tavu::sameAccounts(fresh, running), same);
  }

  void deviceName_data() {
    QTest::addColumn<std::optional<QString>>("platform");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("name");

    const std::optional<QString> none;
    // A platform name is trimmed and used only if something remains; a blank one falls back to the
    // host name.
    QTest::newRow("platform name trimmed") << std::optional<QString>(QStringLiteral("  Sara's phone ")) << QStringLiteral("box")
                                           << QStringLiteral("Sara's phone");
    QTest::newRow("blank platform name") << std::optional<QString>(QStringLiteral(" \t")) << QStringLiteral("box")
                                         << QStringLiteral("box");
    QTest::newRow("host name") << none << QStringLiteral("reception-pc") << QStringLiteral("reception-pc");
    // Only a trailing ".local" is cut; when that or an empty host leaves nothing, the fixed "Tavu
    // Phone" is used.
    QTest::newRow("trailing .local") << none << QStringLiteral("macbook.local") << QStringLiteral("macbook");
    QTest::newRow(".local inside kept") << none << QStringLiteral("a.local.lan") << QStringLiteral("a.local.lan");
    QTest::newRow("only .local") << none << QStringLiteral(".local") << QStringLiteral("Tavu Phone");
    QTest::newRow("no host name") << none << QString() << QStringLiteral("Tavu Phone");
  }

  void deviceName() {
    QFETCH(std::optional<QString>, platform);
    QFETCH(QString, host);
    QFETCH(QString, name);
    QCOMPARE(tavu::deviceName(platform, host), name);
  }
};

}  // namespace tavu

TAVU_TEST_GUILESS_MAIN(tavu::SessionRulesTest)
#include "session_rules_test.moc"
