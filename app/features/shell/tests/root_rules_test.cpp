// The root's rules: which screen a state of the session shows, and the signed-in screen's lines.
#include "features/shell/root_screen.h"
#include "features/shell/signed_in_model.h"

#include <QTest>

#include <stdexcept>

namespace tavu {
namespace {

SipAccount account(std::int64_t id, QString label, QString number, QString username) {
  SipAccount a;
  a.id = id;
  a.label = std::move(label);
  a.number = std::move(number);
  a.username = std::move(username);
  return a;
}

PhoneSession session() { return PhoneSession{{account(1, QStringLiteral("Office"), {}, QStringLiteral("1001"))}, {}, {}}; }

using LineStates = QMap<std::int64_t, RegistrationStatus>;

SessionValue errorValue() { return SessionValue::error(std::make_exception_ptr(std::runtime_error("disk on fire"))); }

}  // namespace
}  // namespace tavu

Q_DECLARE_METATYPE(tavu::SessionValue)
Q_DECLARE_METATYPE(tavu::SipAccount)
Q_DECLARE_METATYPE(tavu::SignedInLine)
Q_DECLARE_METATYPE(tavu::LineStates)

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
    QTest::newRow("restore running") << SessionValue::loading() << false << RootViewModel::Loading;
    QTest::newRow("restore running, banner mode") << SessionValue::loading() << true << RootViewModel::Loading;
    QTest::newRow("no session") << signedOut << false << RootViewModel::Connect;
    QTest::newRow("no session, banner mode") << signedOut << true << RootViewModel::Connect;
    QTest::newRow("restore failed") << errorValue() << false << RootViewModel::Connect;
    QTest::newRow("failed after a session") << errorValue().withPreviousValue(signedIn) << false << RootViewModel::Connect;
    QTest::newRow("session") << signedIn << false << RootViewModel::Home;
    QTest::newRow("session, banner mode") << signedIn << true << RootViewModel::Banner;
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
    QCOMPARE(screenTreeKey(AppLanguage::en, DigitsMode::all), base);
    QVERIFY(screenTreeKey(AppLanguage::fa, DigitsMode::all) != base);
    QVERIFY(screenTreeKey(AppLanguage::en, DigitsMode::latin) != base);
  }

  void linesShowTheirOwnRegistration_data() {
    QTest::addColumn<SipAccount>("line");
    QTest::addColumn<LineStates>("states");
    QTest::addColumn<SignedInLine>("row");

    const LineStates states{{1, RegistrationStatus::registered},
                                                        {2, RegistrationStatus::failed}};
    QTest::newRow("label, registered")
        << account(1, QStringLiteral("Office"), QStringLiteral("0219"), QStringLiteral("1001")) << states
        << SignedInLine{QStringLiteral("Office"), QStringLiteral("1001"), QStringLiteral("Registered")};
    QTest::newRow("number without a label, failed")
        << account(2, {}, QStringLiteral("0219"), QStringLiteral("1002")) << states
        << SignedInLine{QStringLiteral("0219"), QStringLiteral("1002"), QStringLiteral("Registration failed")};
    QTest::newRow("neither, not reported yet") << account(3, {}, {}, QStringLiteral("1003")) << states
                                               << SignedInLine{QStringLiteral("1003"), QStringLiteral("1003"),
                                                               QStringLiteral("Not registered")};
  }
  void linesShowTheirOwnRegistration() {
    QFETCH(SipAccount, line);
    QFETCH(LineStates, states);
    QFETCH(SignedInLine, row);
    SipStatus status;
    status.registration = RegistrationStatus::registered;  // the fold must not hide a line's own state
    status.lines = states;
    const auto rows = signedInLines(PhoneSession{{line}, {}, {}}, status);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().label, row.label);
    QCOMPARE(rows.first().extension, row.extension);
    QCOMPARE(rows.first().state, row.state);
  }
};

}  // namespace tavu


QTEST_GUILESS_MAIN(tavu::RootRulesTest)
#include "root_rules_test.moc"
