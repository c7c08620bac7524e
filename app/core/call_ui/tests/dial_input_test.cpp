// What the dial field keeps of typed and pasted text, where its caret lands, and the controller's
// Persian-digit display over its ASCII text.
#include "core/call_ui/dial_controller.h"
#include "core/call_ui/dial_input.h"
#include "core/l10n/language.h"

#include <QSignalSpy>
#include <QTest>

namespace tavu {

class DialInputTest : public QObject {
  Q_OBJECT
 private slots:
  void cleanup() {
    setCurrentLanguage(AppLanguage::en);
    setCurrentDigits(DigitsMode::all);
    setCurrentKeypadLatin(false);
  }

  void filtersTypedAndPastedText_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<int>("keptCaret");
    QTest::newRow("plain number") << "09121234567" << 11 << "09121234567" << 11;
    QTest::newRow("blanks and parentheses dropped, plus and dashes kept")
        << "+98 (912) 123-45 67" << 19 << "+98912123-4567" << 14;
    QTest::newRow("caret moves back by what went before it") << "(021) 88" << 5 << "02188" << 3;
    QTest::newRow("Persian digits") << QString::fromUtf16(u"۰۹۱۲") << 2 << "0912" << 2;
    QTest::newRow("Arabic-Indic digits") << QString::fromUtf16(u"٠٩١٢") << 4 << "0912" << 4;
    QTest::newRow("SIP address") << "sip:alice.b_c@pbx-1.example" << 0 << "sip:alice.b_c@pbx-1.example" << 0;
    QTest::newRow("feature code") << "*97#" << 4 << "*97#" << 4;
    QTest::newRow("slashes, tabs and other scripts") << QString::fromUtf16(u"12/34\t\u0627") << 7 << "1234" << 4;
    QTest::newRow("caret beyond the end") << "12 3" << 99 << "123" << 3;
  }
  void filtersTypedAndPastedText() {
    QFETCH(QString, typed);
    QFETCH(int, caret);
    QFETCH(QString, kept);
    QFETCH(int, keptCaret);
    QCOMPARE(filterDialEdit({typed, caret}), (DialEdit{kept, keptCaret}));
    QCOMPARE(filterDialInput(typed), kept);
  }

  void showsPersianDigitsOverAsciiText_data() {
    QTest::addColumn<AppLanguage>("language");
    QTest::addColumn<bool>("keypadLatin");
    QTest::addColumn<QString>("shown");
    QTest::newRow("English") << AppLanguage::en << false << "+9812";
    QTest::newRow("Persian") << AppLanguage::fa << false << QString::fromUtf16(u"+۹۸۱۲");
    QTest::newRow("Persian, Latin keypad digits") << AppLanguage::fa << true << "+9812";
  }
  void showsPersianDigitsOverAsciiText() {
    QFETCH(AppLanguage, language);
    QFETCH(bool, keypadLatin);
    QFETCH(QString, shown);
    setCurrentLanguage(language);
    setCurrentDigits(DigitsMode::all);
    setCurrentKeypadLatin(keypadLatin);
    DialController field;
    QSignalSpy edited(&field, &DialController::edited);
    // The user types into what the field shows: Persian digits in, ASCII kept.
    QVERIFY(field.edit(QString::fromUtf16(u"+۹۸ ۱۲"), 6));
    QCOMPARE(field.text(), QStringLiteral("+9812"));
    QCOMPARE(field.displayText(), shown);
    QCOMPARE(field.caret(), 5);
    QCOMPARE(edited.size(), 1);
    // The pad's own change is no user edit and puts the caret at the end.
    field.setNumber(QStringLiteral("5"));
    QCOMPARE(field.caret(), 1);
    QCOMPARE(edited.size(), 1);
    // An edit that only dropped characters changes nothing.
    QVERIFY(!field.edit(QStringLiteral("5 "), 2));
    QCOMPARE(field.text(), QStringLiteral("5"));
  }

  void aLanguageChangeRedrawsTheDigits() {
    DialController field;
    field.setNumber(QStringLiteral("12"));
    QSignalSpy display(&field, &DialController::displayChanged);
    setCurrentLanguage(AppLanguage::fa);
    emit displayLanguageSignals().changed();
    QVERIFY(!display.isEmpty());
    QCOMPARE(field.displayText(), QString::fromUtf16(u"۱۲"));
    QCOMPARE(field.text(), QStringLiteral("12"));
  }
};

}  // namespace tavu

QTEST_GUILESS_MAIN(tavu::DialInputTest)
#include "dial_input_test.moc"
