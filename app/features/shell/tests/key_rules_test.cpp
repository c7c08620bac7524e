// The keyboard layers' decisions as tables: what type-to-dial does with a key (Escape leaves a
// field unless something is open over it, only the twelve dial characters, not in a field, not
// during a call, at once beside the dial field or through the keypad in a narrow window).
#include "features/shell/type_to_dial_rules.h"

#include <QTest>

Q_DECLARE_METATYPE(tavu::TypeToDialStep)

namespace tavu {
namespace {

constexpr auto kCtrl = Qt::ControlModifier;
constexpr auto kShift = Qt::ShiftModifier;

}  // namespace

class KeyRulesTest : public QObject {
  Q_OBJECT

 private slots:
  void typeToDial_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("repeat");
    QTest::addColumn<bool>("down");
    QTest::addColumn<QString>("around");  // any of: field, dialog, call
    QTest::addColumn<int>("width");
    QTest::addColumn<TypeToDialStep>("step");
    const Qt::KeyboardModifiers none;
    const auto dial = TypeToDialStep::Dial, keypad = TypeToDialStep::KeypadFirst, pass = TypeToDialStep::Pass,
               leave = TypeToDialStep::LeaveField;
    QTest::newRow("a digit, wide") << int(Qt::Key_1) << "1" << none << false << true << "" << 1200 << dial;
    QTest::newRow("a digit at 900 px") << int(Qt::Key_7) << "7" << none << false << true << "" << 900 << dial;
    QTest::newRow("a digit at 899 px") << int(Qt::Key_7) << "7" << none << false << true << "" << 899 << keypad;
    QTest::newRow("+") << int(Qt::Key_Plus) << "+" << none << false << true << "" << 1200 << dial;
    QTest::newRow("Shift+8 types *") << int(Qt::Key_Asterisk) << "*" << Qt::KeyboardModifiers(kShift) << false << true << ""
                                     << 1200 << dial;
    QTest::newRow("#") << int(Qt::Key_NumberSign) << "#" << none << false << true << "" << 400 << keypad;
    QTest::newRow("a digit of the number pad")
        << int(Qt::Key_5) << "5" << Qt::KeyboardModifiers(Qt::KeypadModifier) << false << true << "" << 1200 << dial;
    QTest::newRow("a Persian digit") << int(Qt::Key_unknown) << QString(QChar(0x06F1)) << none << false << true << "" << 1200
                                     << pass;
    QTest::newRow("an Arabic-Indic digit") << int(Qt::Key_unknown) << QString(QChar(0x0661)) << none << false << true << ""
                                           << 1200 << pass;
    QTest::newRow("a letter") << int(Qt::Key_A) << "a" << none << false << true << "" << 1200 << pass;
    QTest::newRow("two characters at once") << int(Qt::Key_unknown) << "12" << none << false << true << "" << 1200 << pass;
    QTest::newRow("no text") << int(Qt::Key_Left) << "" << none << false << true << "" << 1200 << pass;
    QTest::newRow("Ctrl+1") << int(Qt::Key_1) << "1" << Qt::KeyboardModifiers(kCtrl) << false << true << "" << 1200 << pass;
    QTest::newRow("Alt+1") << int(Qt::Key_1) << "1" << Qt::KeyboardModifiers(Qt::AltModifier) << false << true << "" << 1200
                           << pass;
    QTest::newRow("Windows+1") << int(Qt::Key_1) << "1" << Qt::KeyboardModifiers(Qt::MetaModifier) << false << true << ""
                               << 1200 << pass;
    QTest::newRow("a repeat") << int(Qt::Key_1) << "1" << none << true << true << "" << 1200 << pass;
    QTest::newRow("letting go") << int(Qt::Key_1) << "1" << none << false << false << "" << 1200 << pass;
    QTest::newRow("in a text field") << int(Qt::Key_1) << "1" << none << false << true << "field" << 1200 << pass;
    QTest::newRow("during a call") << int(Qt::Key_1) << "1" << none << false << true << "call" << 1200 << pass;
    QTest::newRow("with a dialog open, nothing focused")
        << int(Qt::Key_1) << "1" << none << false << true << "dialog" << 1200 << dial;
    QTest::newRow("Escape in a field") << int(Qt::Key_Escape) << "\x1b" << none << false << true << "field" << 1200 << leave;
    QTest::newRow("Escape in a field during a call")
        << int(Qt::Key_Escape) << "\x1b" << none << false << true << "field call" << 1200 << leave;
    QTest::newRow("Escape in a dialog's field")
        << int(Qt::Key_Escape) << "\x1b" << none << false << true << "field dialog" << 1200 << pass;
    QTest::newRow("Escape outside a field") << int(Qt::Key_Escape) << "\x1b" << none << false << true << "" << 1200 << pass;
    QTest::newRow("letting Escape go") << int(Qt::Key_Escape) << "\x1b" << none << false << false << "field" << 1200 << pass;
  }
  void typeToDial() {
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, repeat);
    QFETCH(bool, down);
    QFETCH(QString, around);
    QFETCH(int, width);
    QFETCH(TypeToDialStep, step);
    const TypeToDialState state{around.contains(QLatin1String("field")), around.contains(QLatin1String("dialog")),
                                around.contains(QLatin1String("call")), width};
    QCOMPARE(typeToDialStep({key, text, modifiers, repeat, down}, state), step);
  }
};

}  // namespace tavu

QTEST_GUILESS_MAIN(tavu::KeyRulesTest)
#include "key_rules_test.moc"
