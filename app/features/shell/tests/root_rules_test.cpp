// The root's rules: which screen a state of the session shows.
#include "features/shell/root_screen.h"
#include "tests/suites/test_suite.h"

#include <QTest>

#include <stdexcept>

namespace tavu {
namespace {

// Builds an account from the given fields; the other fields keep SipAccount's defaults.
SipAccount account(std::int64_t id, QString label, QString number, QString username) {
  SipAccount a;
  a.id = id;
  a.label = std::move(label);
  a.number = std::move(number);
  a.username = std::move(username);
  return a;
}

// A signed-in session with one account labelled Office and the username 1001; its other two parts
// are left empty.
PhoneSession session() { return PhoneSession{{account(1, QStringLiteral("Office"), {}, QStringLiteral("1001"))}, {}, {}}; }

// An error value; the exception's text plays no part in the rules checked here.
SessionValue errorValue() { return SessionValue::error(std::make_exception_ptr(std::runtime_error("disk on fire"))); }

}  // namespace
}  // namespace tavu

// Declaring the metatype lets addColumn and QFETCH carry a SessionValue through the data table.
Q_DECLARE_METATYPE(tavu::SessionValue)

namespace tavu {

class RootRulesTest : public QObject {
  Q_OBJECT

 private slots:
  void screenFollowsTheSession_data() {
    QTest::addColumn<SessionValue>("value");
    QTest::addColumn<bool>("banner");
    QTest::addColumn<RootViewModel::Screen>("screen");

    const SessionValue signedIn = SessionValue::data(session());
    const SessionValue signedOut = SessionValue::data(std::nullopt);
    // Loading shows Loading whether or not banner mode is on.
    QTest::newRow("restore running") << SessionValue::loading() << false << RootViewModel::Loading;
    QTest::newRow("restore running, banner mode") << SessionValue::loading() << true << RootViewModel::Loading;
    QTest::newRow("no session") << signedOut << false << RootViewModel::Connect;
    QTest::newRow("no session, banner mode") << signedOut << true << RootViewModel::Connect;
    QTest::newRow("restore failed") << errorValue() << false << RootViewModel::Connect;
    // An error shows Connect even when an earlier session value is kept alongside it.
    QTest::newRow("failed after a session") << errorValue().withPreviousValue(signedIn) << false << RootViewModel::Connect;
    QTest::newRow("session") << signedIn << false << RootViewModel::Home;
    // Banner mode changes the screen only when a session is present.
    QTest::newRow("session, banner mode") << signedIn << true << RootViewModel::Banner;
    // A reload that keeps the session stays on Home instead of going back to Loading.
    QTest::newRow("session reloading") << signedIn.asLoading() << false << RootViewModel::Home;
  }
  void screenFollowsTheSession() {
    QFETCH(SessionValue, value);
    QFETCH(bool, banner);
    QFETCH(RootViewModel::Screen, screen);
    QCOMPARE(chooseRootScreen(value, banner), screen);
  }

  void treeKeyChangesWithLanguageAndDigits() {
    const QString base = screenTreeKey(AppLanguage::en, DigitsMode::all);
    // The key is the same for the same inputs and differs when either the language or the digit
    // mode changes.
    QCOMPARE(screenTreeKey(AppLanguage::en, DigitsMode::all), base);
    QVERIFY(screenTreeKey(AppLanguage::fa, DigitsMode::all) != base);
    QVERIFY(screenTreeKey(AppLanguage::en, DigitsMode::latin) != base);
  }
};

}  // namespace tavu

TAVU_TEST_GUILESS_MAIN(tavu::RootRulesTest)
#include "root_rules_test.moc"
