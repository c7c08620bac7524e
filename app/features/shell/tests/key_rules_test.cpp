// The keyboard layers' decisions as tables: which shortcut a key runs for each state of the call
// (Ctrl only, Shift only where a command has it, never with Alt or the Windows key, repeats
// repeat), where Ctrl+F puts the cursor, what type-to-dial does with a key (Escape leaves a field
// unless something is open over it, only the twelve dial characters, not in a field, not during a
// call, at once beside the dial field or through the keypad in a narrow window), and that no key
// is taken by both layers.
#include "features/shell/shortcut_table.h"
#include "features/shell/type_to_dial_rules.h"
#include "tests/suites/test_suite.h"

#include <QTest>

// Registering TypeToDialStep as a metatype lets it serve as a QTest data column, so
// typeToDial_data can add it with addColumn and typeToDial can read it back with QFETCH.
Q_DECLARE_METATYPE(tavu::TypeToDialStep)

namespace tavu {
namespace {

constexpr auto kCtrl = Qt::ControlModifier;
constexpr auto kShift = Qt::ShiftModifier;

// "none", or a call as "<in|out> <phase> [muted] [held]".
std::optional<CallInfo> callFrom(const QString &text) {
  // The text "none" means no call at all. Any other text is parsed word by word, so it needs at
  // least a direction word and a phase word for words.at(0) and words.at(1) to exist.
  if (text == QLatin1String("none")) return std::nullopt;
  const QStringList words = text.split(QLatin1Char(' '));
  // A word's position in this list is cast straight to CallPhase below. For example, "active" is
  // index 3 and becomes CallPhase(3), so the expected results in the rows depend on this order.
  static const QStringList phases{"dialing", "ringing", "connecting", "active", "ended"};
  CallInfo call;
  // Every parsed call gets the id "c1", which is why the expected strings read "answer c1" and
  // "hang up c1".
  call.id = QStringLiteral("c1");
  // Only the exact word "in" makes the call incoming; any other first word makes it outgoing.
  call.direction = words.at(0) == QLatin1String("in") ? CallDirection::incoming : CallDirection::outgoing;
  call.phase = CallPhase(phases.indexOf(words.at(1)));
  // The flags are found by searching every word, so "muted" and "held" may appear in either order
  // after the phase.
  call.muted = words.contains(QLatin1String("muted"));
  call.held = words.contains(QLatin1String("held"));
  return call;
}

// Turns shortcutFor's result into text so a table row can compare it with a plain string. No
// action gives "none", which is the word the rows use when a key runs nothing.
QString describe(const std::optional<ShortcutAction> &action) {
  if (!action) return QStringLiteral("none");
  using Verb = ShortcutAction::Verb;
  // int(action->section) indexes this list, so every "go …" row depends on this order lining up
  // with AppSection.
  static const QStringList sections{"keypad", "recents", "contacts", "voicemail", "settings"};
  switch (action->verb) {
    case Verb::NewCall: return QStringLiteral("new call");
    case Verb::Find: return QStringLiteral("find");
    case Verb::Reload: return QStringLiteral("reload");
    case Verb::HideWindow: return QStringLiteral("hide");
    case Verb::Quit: return QStringLiteral("quit");
    case Verb::GoTo: return QStringLiteral("go ") + sections.at(int(action->section));
    case Verb::Answer: return QStringLiteral("answer ") + action->callId;
    case Verb::HangUp: return QStringLiteral("hang up ") + action->callId;
    // Muted and held print the state the command sets: "on" when action->on is true. This lets a
    // row tell whether a command turns muting on or turns it off.
    case Verb::SetMuted: return QStringLiteral("muted %1 %2").arg(action->callId, action->on ? "on" : "off");
    case Verb::SetHeld: return QStringLiteral("held %1 %2").arg(action->callId, action->on ? "on" : "off");
  }
  // This is reached only for a verb outside the cases above. No row expects "?", so such an action
  // always fails its row.
  return QStringLiteral("?");
}

// Builds a KeyPress from a key, its modifiers and its text, and leaves the repeat and down fields
// at KeyPress's own defaults.
KeyPress press(int key, Qt::KeyboardModifiers modifiers, const QString &text = {}) { return {key, text, modifiers}; }

}  // namespace

class KeyRulesTest : public QObject {
  Q_OBJECT

 private slots:
  // Each row holds a call for callFrom, a key and its modifiers, whether the press is an
  // auto-repeat, whether it is a press (true) or a release (false), and the describe() text that
  // is expected.
  void shortcuts_data() {
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("repeat");
    QTest::addColumn<bool>("down");
    QTest::addColumn<QString>("runs");
    // ctrlShift is used both for the commands that have a Shift form (M and H) and for the rows
    // that must run nothing.
    const Qt::KeyboardModifiers ctrl(kCtrl), ctrlShift(kCtrl | kShift);
    QTest::newRow("Ctrl+N") << "none" << int(Qt::Key_N) << ctrl << false << true << "new call";
    QTest::newRow("Ctrl+F") << "none" << int(Qt::Key_F) << ctrl << false << true << "find";
    QTest::newRow("Ctrl+R") << "none" << int(Qt::Key_R) << ctrl << false << true << "reload";
    QTest::newRow("Ctrl+W") << "none" << int(Qt::Key_W) << ctrl << false << true << "hide";
    QTest::newRow("Ctrl+Q") << "none" << int(Qt::Key_Q) << ctrl << false << true << "quit";
    QTest::newRow("Ctrl+W during a call") << "in active" << int(Qt::Key_W) << ctrl << false << true << "hide";
    QTest::newRow("Ctrl+0") << "none" << int(Qt::Key_0) << ctrl << false << true << "go keypad";
    QTest::newRow("Ctrl+1") << "none" << int(Qt::Key_1) << ctrl << false << true << "go recents";
    QTest::newRow("Ctrl+2") << "none" << int(Qt::Key_2) << ctrl << false << true << "go contacts";
    QTest::newRow("Ctrl+3") << "none" << int(Qt::Key_3) << ctrl << false << true << "go voicemail";
    QTest::newRow("Ctrl+4") << "none" << int(Qt::Key_4) << ctrl << false << true << "go settings";
    QTest::newRow("Ctrl+,") << "none" << int(Qt::Key_Comma) << ctrl << false << true << "go settings";
    // The number pad adds KeypadModifier. With it, Ctrl+1 still counts as Ctrl alone and still
    // runs its command.
    QTest::newRow("Ctrl+1 on the number pad")
        << "none" << int(Qt::Key_1) << Qt::KeyboardModifiers(kCtrl | Qt::KeypadModifier) << false << true << "go recents";
    // An auto-repeat of a held shortcut runs it again. Type-to-dial treats repeats the other way.
    QTest::newRow("a held Ctrl+1 repeats") << "none" << int(Qt::Key_1) << ctrl << true << true << "go recents";
    // With down false the event is a release, and a release never runs a command.
    QTest::newRow("letting Ctrl+1 go") << "none" << int(Qt::Key_1) << ctrl << false << false << "none";
    QTest::newRow("1 without Ctrl") << "none" << int(Qt::Key_1) << Qt::KeyboardModifiers() << false << true << "none";
    QTest::newRow("Shift+N") << "none" << int(Qt::Key_N) << Qt::KeyboardModifiers(kShift) << false << true << "none";
    QTest::newRow("Ctrl+Alt+1")
        << "none" << int(Qt::Key_1) << Qt::KeyboardModifiers(kCtrl | Qt::AltModifier) << false << true << "none";
    QTest::newRow("Ctrl+Windows+1")
        << "none" << int(Qt::Key_1) << Qt::KeyboardModifiers(kCtrl | Qt::MetaModifier) << false << true << "none";
    // Ctrl+Shift+1 is checked both as Key_Exclam and as Key_1. Neither form runs Ctrl+1's command,
    // because Shift is only accepted where a command defines it.
    QTest::newRow("Ctrl+Shift+1 (the key of !)") << "none" << int(Qt::Key_Exclam) << ctrlShift << false << true << "none";
    QTest::newRow("Ctrl+Shift+1 (the digit key)") << "none" << int(Qt::Key_1) << ctrlShift << false << true << "none";
    QTest::newRow("Ctrl+Shift+N") << "none" << int(Qt::Key_N) << ctrlShift << false << true << "none";
    QTest::newRow("Ctrl+Alt+Q") << "none" << int(Qt::Key_Q) << Qt::KeyboardModifiers(kCtrl | Qt::AltModifier) << false << true
                                << "none";

    // Answer binds only to an incoming call that is ringing. The rows below show that an outgoing
    // ringing call, an incoming call that is still connecting, and having no call all give
    // nothing.
    QTest::newRow("Ctrl+Enter, incoming ringing") << "in ringing" << int(Qt::Key_Return) << ctrl << false << true << "answer c1";
    QTest::newRow("Ctrl+keypad Enter, incoming ringing")
        << "in ringing" << int(Qt::Key_Enter) << Qt::KeyboardModifiers(kCtrl | Qt::KeypadModifier) << false << true
        << "answer c1";
    QTest::newRow("Ctrl+Enter, outgoing ringing") << "out ringing" << int(Qt::Key_Return) << ctrl << false << true << "none";
    QTest::newRow("Ctrl+Enter, incoming connecting") << "in connecting" << int(Qt::Key_Return) << ctrl << false << true << "none";
    QTest::newRow("Ctrl+Enter, no call") << "none" << int(Qt::Key_Return) << ctrl << false << true << "none";
    // Hang up is bound while a call is dialing, ringing or active, but not once it has ended or
    // when there is no call.
    QTest::newRow("Ctrl+., incoming ringing") << "in ringing" << int(Qt::Key_Period) << ctrl << false << true << "hang up c1";
    QTest::newRow("Ctrl+., dialing") << "out dialing" << int(Qt::Key_Period) << ctrl << false << true << "hang up c1";
    QTest::newRow("Ctrl+., active") << "out active" << int(Qt::Key_Period) << ctrl << false << true << "hang up c1";
    QTest::newRow("Ctrl+., ended") << "out ended" << int(Qt::Key_Period) << ctrl << false << true << "none";
    QTest::newRow("Ctrl+., no call") << "none" << int(Qt::Key_Period) << ctrl << false << true << "none";
    // The mute toggle needs Shift (Ctrl+M alone gives nothing) and an active call, and it flips
    // the current state: an unmuted call gives "on", a muted call gives "off".
    QTest::newRow("Ctrl+Shift+M, active") << "in active" << int(Qt::Key_M) << ctrlShift << false << true << "muted c1 on";
    QTest::newRow("Ctrl+Shift+M, muted") << "in active muted" << int(Qt::Key_M) << ctrlShift << false << true << "muted c1 off";
    QTest::newRow("Ctrl+Shift+M, ringing") << "in ringing" << int(Qt::Key_M) << ctrlShift << false << true << "none";
    QTest::newRow("Ctrl+M, active") << "in active" << int(Qt::Key_M) << ctrl << false << true << "none";
    // Hold follows the same rule as mute: an active call gives "on", a held call gives "off", and
    // a call that is connecting or has ended gives nothing.
    QTest::newRow("Ctrl+Shift+H, active") << "out active" << int(Qt::Key_H) << ctrlShift << false << true << "held c1 on";
    QTest::newRow("Ctrl+Shift+H, held") << "out active held" << int(Qt::Key_H) << ctrlShift << false << true << "held c1 off";
    QTest::newRow("Ctrl+Shift+H, connecting") << "out connecting" << int(Qt::Key_H) << ctrlShift << false << true << "none";
    QTest::newRow("Ctrl+Shift+H, ended") << "out ended" << int(Qt::Key_H) << ctrlShift << false << true << "none";
  }
  void shortcuts() {
    QFETCH(QString, call);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, repeat);
    QFETCH(bool, down);
    QFETCH(QString, runs);
    // The text field is left empty, so in these rows the match rests on the key code, the
    // modifiers, the repeat flag and the down flag alone.
    const KeyPress event{key, {}, modifiers, repeat, down};
    // The table is rebuilt from each row's call, because which commands are bound depends on the
    // state of the call.
    QCOMPARE(describe(shortcutFor(shortcutTable(callFrom(call)), event)), runs);
  }

  // Checks the table as data. With no call there are three groups in the order File, Call, Go;
  // every command in the Call group has no action; and table.singles holds exactly two entries.
  void theTableIsGroupedData() {
    const ShortcutTable table = shortcutTable(std::nullopt);
    QStringList names;
    for (const ShortcutGroup &group : table.groups) names << group.name;
    QCOMPARE(names, (QStringList{"File", "Call", "Go"}));
    // Index 1 is the "Call" group, as the name check on the line before proves.
    for (const ShortcutCommand &command : table.groups.at(1).commands) QVERIFY(!command.action);  // no call: unbound
    QCOMPARE(table.singles.size(), 2);
  }

  // The sections that have their own search box keep Ctrl+F there. Settings and Keypad send it to
  // the Contacts box.
  void searchSection_data() {
    QTest::addColumn<AppSection>("current");
    QTest::addColumn<AppSection>("box");
    QTest::newRow("calls") << AppSection::Recents << AppSection::Recents;
    QTest::newRow("contacts") << AppSection::Contacts << AppSection::Contacts;
    QTest::newRow("inbox") << AppSection::Voicemail << AppSection::Voicemail;
    QTest::newRow("settings") << AppSection::Settings << AppSection::Contacts;
    QTest::newRow("keypad") << AppSection::Keypad << AppSection::Contacts;
  }
  void searchSection() {
    QFETCH(AppSection, current);
    QFETCH(AppSection, box);
    QCOMPARE(searchSectionFrom(current), box);
  }

  // The around column is scanned for the words field, dialog and call, so a row may combine them,
  // as in "field call".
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
    // 900 px is the boundary: at 900 px a digit dials at once beside the dial field, and at 899 px
    // it goes through the keypad first.
    QTest::newRow("a digit at 900 px") << int(Qt::Key_7) << "7" << none << false << true << "" << 900 << dial;
    QTest::newRow("a digit at 899 px") << int(Qt::Key_7) << "7" << none << false << true << "" << 899 << keypad;
    QTest::newRow("+") << int(Qt::Key_Plus) << "+" << none << false << true << "" << 1200 << dial;
    // Shift does not block type-to-dial. What counts is the single character typed, here "*".
    QTest::newRow("Shift+8 types *") << int(Qt::Key_Asterisk) << "*" << Qt::KeyboardModifiers(kShift) << false << true << ""
                                     << 1200 << dial;
    QTest::newRow("#") << int(Qt::Key_NumberSign) << "#" << none << false << true << "" << 400 << keypad;
    QTest::newRow("a digit of the number pad")
        << int(Qt::Key_5) << "5" << Qt::KeyboardModifiers(Qt::KeypadModifier) << false << true << "" << 1200 << dial;
    // Digits from other scripts still pass: only the twelve dial characters count, and the key
    // code here is Key_unknown.
    QTest::newRow("a Persian digit") << int(Qt::Key_unknown) << QString(QChar(0x06F1)) << none << false << true << "" << 1200
                                     << pass;
    QTest::newRow("an Arabic-Indic digit") << int(Qt::Key_unknown) << QString(QChar(0x0661)) << none << false << true << ""
                                           << 1200 << pass;
    QTest::newRow("a letter") << int(Qt::Key_A) << "a" << none << false << true << "" << 1200 << pass;
    // The text must be exactly one character. "12" arriving in one event passes, even though both
    // characters could be dialed.
    QTest::newRow("two characters at once") << int(Qt::Key_unknown) << "12" << none << false << true << "" << 1200 << pass;
    QTest::newRow("no text") << int(Qt::Key_Left) << "" << none << false << true << "" << 1200 << pass;
    QTest::newRow("Ctrl+1") << int(Qt::Key_1) << "1" << Qt::KeyboardModifiers(kCtrl) << false << true << "" << 1200 << pass;
    QTest::newRow("Alt+1") << int(Qt::Key_1) << "1" << Qt::KeyboardModifiers(Qt::AltModifier) << false << true << "" << 1200
                           << pass;
    QTest::newRow("Windows+1") << int(Qt::Key_1) << "1" << Qt::KeyboardModifiers(Qt::MetaModifier) << false << true << ""
                               << 1200 << pass;
    // Unlike shortcuts, an auto-repeat never dials, so holding a digit down enters it only once.
    QTest::newRow("a repeat") << int(Qt::Key_1) << "1" << none << true << true << "" << 1200 << pass;
    QTest::newRow("letting go") << int(Qt::Key_1) << "1" << none << false << false << "" << 1200 << pass;
    QTest::newRow("in a text field") << int(Qt::Key_1) << "1" << none << false << true << "field" << 1200 << pass;
    QTest::newRow("during a call") << int(Qt::Key_1) << "1" << none << false << true << "call" << 1200 << pass;
    // An open dialog does not stop dialing while nothing is focused. Only a focused field or a
    // call does.
    QTest::newRow("with a dialog open, nothing focused")
        << int(Qt::Key_1) << "1" << none << false << true << "dialog" << 1200 << dial;
    // Escape leaves a focused field even during a call. Inside a dialog's field, or outside any
    // field, it passes on.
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
    // TypeToDialState is filled by position in the order field, dialog, call, width, so this order
    // must match the struct's declaration.
    const TypeToDialState state{around.contains(QLatin1String("field")), around.contains(QLatin1String("dialog")),
                                around.contains(QLatin1String("call")), width};
    QCOMPARE(typeToDialStep({key, text, modifiers, repeat, down}, state), step);
  }

  // Both layers see every key: a key one of them takes is never the other's too.
  void noKeyIsTakenByBothLayers() {
    // The table is built for an incoming ringing call, so the call commands (answer on Enter, hang
    // up on Period) are bound as well, and the shortcut layer takes as many of these keys as it
    // can.
    const ShortcutTable table = shortcutTable(callFrom(QStringLiteral("in ringing")));
    const TypeToDialState idle{false, false, false, 1200};
    const TypeToDialState inField{true, false, false, 1200};
    const QList<Qt::KeyboardModifiers> modifierSets{
        {}, kCtrl, kShift, Qt::AltModifier, Qt::MetaModifier, kCtrl | kShift, kCtrl | Qt::AltModifier};
    // The keys are the dial characters, Escape, and the keys that shortcuts use, each paired with
    // the text that the key types.
    const QList<QPair<int, QString>> keys{{Qt::Key_0, "0"},         {Qt::Key_1, "1"},         {Qt::Key_4, "4"},
                                          {Qt::Key_Plus, "+"},      {Qt::Key_Asterisk, "*"},  {Qt::Key_NumberSign, "#"},
                                          {Qt::Key_Escape, "\x1b"}, {Qt::Key_Return, "\r"},   {Qt::Key_Period, "."},
                                          {Qt::Key_N, "n"},         {Qt::Key_Comma, ","},     {Qt::Key_M, "m"}};
    for (const auto &[key, text] : keys) {
      for (const Qt::KeyboardModifiers modifiers : modifierSets) {
        const KeyPress event = press(key, modifiers, text);
        // Only a key that some shortcut takes is checked. For that key, type-to-dial must pass in
        // both the idle state and the field state, or the key would run twice. A key that no
        // shortcut takes may still dial.
        const bool shortcut = shortcutFor(table, event).has_value();
        for (const TypeToDialState &state : {idle, inField})
          QVERIFY2(!shortcut || typeToDialStep(event, state) == TypeToDialStep::Pass, qPrintable(text));
      }
    }
  }
};

}  // namespace tavu

TAVU_TEST_GUILESS_MAIN(tavu::KeyRulesTest)
#include "key_rules_test.moc"
