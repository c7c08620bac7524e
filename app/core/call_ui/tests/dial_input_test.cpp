// What the dial field keeps of typed and pasted text, where its caret lands, the controller's
// Persian-digit display over its ASCII text, and how a key tells a tap from a long press.
#include "core/call_ui/call_metrics.h"
#include "core/call_ui/dial_controller.h"
#include "core/call_ui/dial_input.h"
#include "core/call_ui/press_hold.h"
#include "core/l10n/language.h"
#include "core/sip/call_target.h"
#include "platform/state/clock_provider.h"
#include "platform/timing/testing/manual_clock.h"
#include "tests/suites/test_suite.h"

#include <QSignalSpy>
#include <QTest>

namespace tavu {

// Cleanup restores the process-wide language, digits and keypad setting, because several tests
// here set them directly without emitting a change.
class DialInputTest : public QObject {
  Q_OBJECT
 private slots:
  void cleanup() {
    setCurrentLanguage(AppLanguage::en);
    setCurrentDigits(DigitsMode::all);
    setCurrentKeypadLatin(false);
  }

  // caret is a position in the typed text. keptCaret is that position less the characters dropped
  // before it: in "(021) 88" with caret 5, after ")", the two parentheses go and the caret lands
  // at 3.
  void filtersTypedAndPastedText_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<int>("keptCaret");
    QTest::newRow("plain number") << "09121234567" << 11 << "09121234567" << 11;
    // Of the 19 characters, three blanks and two parentheses go, leaving 14, and the caret at the
    // end follows to 14.
    QTest::newRow("blanks and parentheses dropped, plus and dashes kept")
        << "+98 (912) 123-45 67" << 19 << "+98912123-4567" << 14;
    QTest::newRow("caret moves back by what went before it") << "(021) 88" << 5 << "02188" << 3;
    QTest::newRow("Persian digits") << QString::fromUtf16(u"۰۹۱۲") << 2 << "0912" << 2;
    QTest::newRow("Arabic-Indic digits") << QString::fromUtf16(u"٠٩١٢") << 4 << "0912" << 4;
    QTest::newRow("SIP address") << "sip:alice.b_c@pbx-1.example" << 0 << "sip:alice.b_c@pbx-1.example" << 0;
    QTest::newRow("feature code") << "*97#" << 4 << "*97#" << 4;
    // The slash, the tab and the Arabic letter are dropped from the 7 characters, which leaves
    // "1234" with the caret at 4.
    QTest::newRow("slashes, tabs and other scripts") << QString::fromUtf16(u"12/34\t\u0627") << 7 << "1234" << 4;
    QTest::newRow("caret beyond the end") << "12 3" << 99 << "123" << 3;
    // 25000 digits are cut to kMaxTargetLength, and the caret at the old end is clamped to the new
    // end.
    QTest::newRow("a paste longer than a SIP address can be keeps what fits")
        << QString(25000, u'1') << 25000 << QString(kMaxTargetLength, u'1') << int(kMaxTargetLength);
    // The cut comes off the end, not at the caret: the caret between the two leading digits stays
    // at 1, and the run of 3s loses two.
    QTest::newRow("what does not fit goes, wherever the caret is")
        << QStringLiteral("12") + QString(kMaxTargetLength, u'3') << 1 << QStringLiteral("12") + QString(kMaxTargetLength - 2, u'3') << 1;
  }
  // The caret-aware filter and the text-only filter must keep the same text.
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
  // edit takes text in the form the field shows, plus a caret, and returns whether the kept ASCII
  // text changed. Each accepted user edit emits edited once.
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
    // The caret was at 6, after "۱۲". The one space before it is dropped, which gives 5.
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

  // Only the displayLanguageSignals change makes the field redraw. The stored number stays ASCII
  // while the display switches to Persian digits.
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

  // Steps: "press", "release", "cancel" or a number of milliseconds to let pass.
  void pressHoldTellsATapFromALongPress_data() {
    // hold is the press-and-hold time in milliseconds. Rows pair hold - 1 with hold, so reaching
    // exactly the hold time counts as a hold.
    const int hold = int(kPressAndHoldTime.count());
    QTest::addColumn<bool>("holdable");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("taps");
    QTest::addColumn<int>("holds");
    QTest::newRow("a short press is a tap") << true << QStringList{"press", QString::number(hold - 1), "release"} << 1 << 0;
    QTest::newRow("a press held for the time is no tap")
        << true << QStringList{"press", QString::number(hold), "release"} << 0 << 1;
    QTest::newRow("holding on reports the hold once")
        << true << QStringList{"press", QString::number(hold * 3), "release"} << 0 << 1;
    QTest::newRow("not holdable: a short press is a tap")
        << false << QStringList{"press", QString::number(hold - 1), "release"} << 1 << 0;
    QTest::newRow("not holdable: a long press does nothing")
        << false << QStringList{"press", QString::number(hold), "release"} << 0 << 0;
    QTest::newRow("a cancelled press is neither")
        << true << QStringList{"press", "100", "cancel", QString::number(hold), "release"} << 0 << 0;
    // The two presses last hold + 100 ms between them, yet both count as taps, so the timing
    // restarts with each press.
    QTest::newRow("each press starts its own time")
        << true << QStringList{"press", QString::number(hold - 100), "release", "press", "200", "release"} << 2 << 0;
  }
  // The ManualClock reaches the gesture through the container's clock override, which is set
  // before attach. Numeric steps then move time by exactly the amount given.
  void pressHoldTellsATapFromALongPress() {
    QFETCH(bool, holdable);
    QFETCH(QStringList, steps);
    QFETCH(int, taps);
    QFETCH(int, holds);
    auto clock = std::make_shared<testing::ManualClock>();
    state::Container container{QList<state::Override>{clockProvider.overrideWithValue<std::shared_ptr<Clock>>(clock)}};
    PressHold gesture;
    gesture.attach(container);
    gesture.setHoldable(holdable);
    QSignalSpy tapped(&gesture, &PressHold::tapped);
    QSignalSpy held(&gesture, &PressHold::held);
    // A numeric step only advances the clock. A long press reports its hold while the clock moves,
    // not on release.
    for (const QString &step : steps) {
      if (step == u"press") gesture.press();
      else if (step == u"release") gesture.release();
      else if (step == u"cancel") gesture.cancel();
      else clock->advance(std::chrono::milliseconds(step.toInt()));
    }
    QCOMPARE(tapped.size(), taps);
    QCOMPARE(held.size(), holds);
  }
};

}  // namespace tavu

TAVU_TEST_GUILESS_MAIN(tavu::DialInputTest)
#include "dial_input_test.moc"
