// What the connect screen shows around its form: the texts of each mode, busy state and flavour,
// and the pills of the language toggle.
#include "features/onboarding/connect_screen_model.h"
#include "tests/suites/test_suite.h"

#include <QAbstractItemModelTester>
#include <QTest>

namespace tavu {

class ConnectScreenModelTest : public QObject {
  Q_OBJECT

 private slots:
  // Each row sets mode, busy and flavour, then expects the submit label, both button flags and
  // whether the subtitle mentions scanning.
  void textsFollowModeBusyAndFlavour_data() {
    QTest::addColumn<ConnectForm::Mode>("mode");
    QTest::addColumn<bool>("busy");
    QTest::addColumn<bool>("desktop");
    QTest::addColumn<QString>("submit");
    QTest::addColumn<bool>("scan");
    QTest::addColumn<bool>("paste");
    QTest::addColumn<bool>("mentionsScanning");

    using M = ConnectForm::Mode;
    QTest::newRow("code, desktop") << M::Code << false << true << "Connect" << false << true << false;
    QTest::newRow("code, desktop, busy") << M::Code << true << true << "Connecting…" << false << true << false;
    // Only code mode on a handheld (desktop false) shows the scan button and asks to scan.
    QTest::newRow("code, handheld") << M::Code << false << false << "Connect" << true << true << true;
    QTest::newRow("password, desktop") << M::Password << false << true << "Sign in" << false << false << false;
    // In password mode, busy changes only the label; both buttons stay hidden whatever the
    // flavour.
    QTest::newRow("password, handheld, busy") << M::Password << true << false << "Signing in…" << false << false << false;
  }
  void textsFollowModeBusyAndFlavour() {
    QFETCH(ConnectForm::Mode, mode);
    QFETCH(bool, busy);
    QFETCH(bool, desktop);
    QFETCH(QString, submit);
    QFETCH(bool, scan);
    QFETCH(bool, paste);
    QFETCH(bool, mentionsScanning);
    const ConnectTexts texts = connectTexts(mode, busy, desktop);
    QCOMPARE(texts.submit, submit);
    QCOMPARE(texts.scanButton, scan);
    QCOMPARE(texts.pasteButton, paste);
    // Only the handheld code subtitle contains "Scan". The desktop one says "Paste the link or
    // type the code", so it yields false.
    QCOMPARE(texts.subtitle.contains(QStringLiteral("Scan")), mentionsScanning);
    if (mode == ConnectForm::Mode::Password) QCOMPARE(texts.subtitle, QStringLiteral("Sign in with your Tavu account."));
  }

  // English first; each language named in its own language and font, Persian right to left.
  void languagePillsNameEachLanguageInItsOwnWay() {
    // Never attached to a container: the pills come from the constructor alone.
    ConnectScreenModel model;
    RowList<LanguagePill> &pills = *model.languages();
    // Checks that the row list keeps the item-model rules while the test uses it, and reports
    // failures through QtTest.
    QAbstractItemModelTester tester(&pills, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(pills.rows(), (QList<LanguagePill>{{u"en"_qs, u"English"_qs, u"Inter"_qs, false},
                                                {u"fa"_qs, u"فارسی"_qs, u"YekanBakh"_qs, true}}));
    // Reads through role names and data(), which checks the role lambdas given in the constructor
    // and not only the stored rows.
    QCOMPARE(pills.index(1).data(pills.role("rightToLeft")).toBool(), true);
    QCOMPARE(pills.index(1).data(pills.role("fontFamily")).toString(), u"YekanBakh"_qs);
  }
};

}  // namespace tavu

TAVU_TEST_GUILESS_MAIN(tavu::ConnectScreenModelTest)
#include "connect_screen_model_test.moc"
