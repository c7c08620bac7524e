// The engine's small pure rules: cause text and suffix, alias prefix, call target, CallInfo,
// network signature.

#include "core/sip/call_info.h"
#include "core/sip/call_target.h"
#include "core/sip/cause_text.h"
#include "core/sip/network_signature.h"
#include "tests/suites/test_metatypes.h"
#include "tests/suites/test_suite.h"

#include <QTest>

using namespace tavu;
using OptText = std::optional<QString>;
using OptCode = std::optional<int>;

// Declaring the metatype lets std::optional<int> be used as a QTest column type.
Q_DECLARE_METATYPE(OptCode)

class SipValuesTest : public QObject {
  Q_OBJECT
 private slots:
  // In causeText, a phrase wins over a cause name, a code joins whichever text remains, and blank
  // text is trimmed away; suffix wraps any result as " (text)" and gives an empty string for none.
  void causeTextOf_data() {
    QTest::addColumn<sipua::Cause>("cause");
    QTest::addColumn<OptText>("text");
    QTest::addColumn<QString>("suffixed");
    QTest::newRow("nothing") << sipua::Cause{} << OptText{} << QString();
    QTest::newRow("code and phrase") << sipua::Cause{401, QStringLiteral("Unauthorized"), std::nullopt}
                                     << OptText(QStringLiteral("401 Unauthorized")) << QStringLiteral(" (401 Unauthorized)");
    QTest::newRow("code alone") << sipua::Cause{408, std::nullopt, std::nullopt} << OptText(QStringLiteral("408"))
                                << QStringLiteral(" (408)");
    // A close code such as 1006 is shown the same way as a SIP code, as the bare number.
    QTest::newRow("close code alone") << sipua::Cause{1006, std::nullopt, std::nullopt} << OptText(QStringLiteral("1006"))
                                      << QStringLiteral(" (1006)");
    QTest::newRow("cause name without code") << sipua::Cause{std::nullopt, std::nullopt, QStringLiteral("Canceled")}
                                             << OptText(QStringLiteral("Canceled")) << QStringLiteral(" (Canceled)");
    QTest::newRow("phrase wins over cause name")
        << sipua::Cause{486, QStringLiteral("Busy Here"), QStringLiteral("Busy")} << OptText(QStringLiteral("486 Busy Here"))
        << QStringLiteral(" (486 Busy Here)");
    QTest::newRow("code with cause name") << sipua::Cause{404, std::nullopt, QStringLiteral("Not Found")}
                                          << OptText(QStringLiteral("404 Not Found")) << QStringLiteral(" (404 Not Found)");
    // The blank phrase trims to nothing, so only the code, "503", is left.
    QTest::newRow("blanks trimmed") << sipua::Cause{503, QStringLiteral("  "), std::nullopt} << OptText(QStringLiteral("503"))
                                    << QStringLiteral(" (503)");
  }
  void causeTextOf() {
    QFETCH(sipua::Cause, cause);
    QFETCH(OptText, text);
    QFETCH(QString, suffixed);
    QCOMPARE(causeText(cause), text);
    QCOMPARE(suffix(causeText(cause)), suffixed);
  }

  // The prefix is a star or hash with one to three digits, removed only when a full number of the
  // accepted shape follows: *12 then 09121234567 gives 09121234567, while one digit too many, 00
  // in place of 09, or four prefix digits keep the input unchanged.
  void aliasPrefix_data() {
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("stripped");
    QTest::newRow("star, national mobile") << "*1209121234567" << "09121234567";
    QTest::newRow("hash, one digit") << "#309121234567" << "09121234567";
    QTest::newRow("three digits, +98") << "*123+989121234567" << "+989121234567";
    QTest::newRow("98 without plus") << "*1989121234567" << "989121234567";
    QTest::newRow("four digits stay") << "*123409121234567" << "*123409121234567";
    QTest::newRow("short rest stays") << "*12345" << "*12345";
    QTest::newRow("rest too long") << "*12091212345678" << "*12091212345678";
    QTest::newRow("national digit 0 after prefix") << "*1200121234567" << "*1200121234567";
    QTest::newRow("no prefix") << "09121234567" << "09121234567";
    QTest::newRow("extension") << "1001" << "1001";
    QTest::newRow("empty") << "" << "";
    // Only ASCII digits count, so the same number written in Persian digits keeps its prefix.
    QTest::newRow("Persian digits are not digits here") << QString::fromUtf8("*12۰۹۱۲۱۲۳۴۵۶۷") << QString::fromUtf8("*12۰۹۱۲۱۲۳۴۵۶۷");
  }
  void aliasPrefix() {
    QFETCH(QString, number);
    QFETCH(QString, stripped);
    QCOMPARE(stripAliasPrefix(number), stripped);
  }

  // A bare number gets "sip:" and "@domain" added, while input that already carries a "sip:"
  // scheme or an at-sign is passed through unchanged.
  void target_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("sip");
    QTest::newRow("bare extension") << "1001" << "sip:1001@pbx.example.test";
    QTest::newRow("sip address") << "sip:bob@elsewhere.test" << "sip:bob@elsewhere.test";
    QTest::newRow("sip scheme without host") << "sip:1002" << "sip:1002";
    QTest::newRow("at-sign without scheme") << "bob@elsewhere.test" << "bob@elsewhere.test";
    QTest::newRow("national number") << "09121234567" << "sip:09121234567@pbx.example.test";
  }
  void target() {
    QFETCH(QString, target);
    QFETCH(QString, sip);
    QCOMPARE(callTarget(target, QStringLiteral("pbx.example.test")), sip);
  }

  // copyWith returns a new value in which only the given fields change; answeredAt survives later
  // copies that do not name it, and the source object is left untouched.
  void copyWithKeepsWhatIsNotGiven() {
    CallInfo info;
    info.id = QStringLiteral("c1");
    info.remoteNumber = QStringLiteral("1001");
    info.remoteName = QString();
    const auto at = QDateTime(QDate(2026, 3, 1), QTime(9, 0));
    const auto active = info.copyWith({.phase = CallPhase::active, .answeredAt = at});
    QCOMPARE(active.phase, CallPhase::active);
    QCOMPARE(active.answeredAt, std::optional<QDateTime>(at));
    const auto held = active.copyWith({.held = true});
    QVERIFY(held.held);
    QCOMPARE(held.answeredAt, std::optional<QDateTime>(at));  // never back to none
    QCOMPARE(held.phase, CallPhase::active);
    QVERIFY(!held.muted);
    QCOMPARE(info.phase, CallPhase::dialing);  // the original is untouched
  }

  // displayName falls back to the remote number when the name is empty or missing.
  void displayName_data() {
    QTest::addColumn<OptText>("remoteName");
    QTest::addColumn<QString>("shown");
    QTest::newRow("name") << OptText(QStringLiteral("Bob")) << "Bob";
    QTest::newRow("empty name") << OptText(QString()) << "1001";
    QTest::newRow("no name") << OptText() << "1001";
  }
  void displayName() {
    QFETCH(OptText, remoteName);
    QFETCH(QString, shown);
    CallInfo info;
    info.remoteNumber = QStringLiteral("1001");
    info.remoteName = remoteName;
    QCOMPARE(info.displayName(), shown);
  }

  // Loopback and link-local addresses are dropped, the rest are sorted as text and joined with
  // commas; an empty list gives "", but a failed listing returns the previous signature as it is.
  void signature_data() {
    QTest::addColumn<QStringList>("addresses");
    QTest::addColumn<bool>("listingFails");
    QTest::addColumn<QString>("signature");
    QTest::newRow("sorted and joined") << QStringList{"192.168.1.20", "10.0.0.5"} << false << "10.0.0.5,192.168.1.20";
    QTest::newRow("link-local dropped") << QStringList{"fe80::1", "169.254.10.2", "10.0.0.5"} << false << "10.0.0.5";
    QTest::newRow("loopback dropped") << QStringList{"127.0.0.1", "::1"} << false << "";
    QTest::newRow("IPv6 kept") << QStringList{"2001:db8::5"} << false << "2001:db8::5";
    QTest::newRow("nothing") << QStringList{} << false << "";
    QTest::newRow("listing failed keeps previous") << QStringList{} << true << "10.9.9.9";
  }
  void signature() {
    QFETCH(QStringList, addresses);
    QFETCH(bool, listingFails);
    QFETCH(QString, signature);
    // An empty optional is the failed-listing case; emplace makes an empty list for the successful
    // case, even when no address follows.
    std::optional<QList<QHostAddress>> list;
    if (!listingFails) {
      list.emplace();
      for (const auto &text : addresses) list->append(QHostAddress(text));
    }
    QCOMPARE(networkSignature(list, QStringLiteral("10.9.9.9")), signature);
  }
};

TAVU_TEST_GUILESS_MAIN(SipValuesTest)
#include "sip_values_test.moc"
