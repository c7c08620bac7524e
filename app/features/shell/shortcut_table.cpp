/*
 * Builds the window's shortcut table for the current call and finds the action a key press runs.
 * shortcutTable derives three flags from the call (not ended, ringing in, active) and fills in a
 * call command's action only while its flag holds; the other commands always carry theirs.
 * shortcutFor filters the modifiers, then searches the groups in table order and the singles last.
 * The first command with the same key and Shift state decides within each list. searchSectionFrom
 * picks the section whose search box Ctrl+F focuses.
 */
#include "features/shell/shortcut_table.h"

namespace tavu {
namespace {

using Verb = ShortcutAction::Verb;

// Shift defaults to off, so a command built here needs Ctrl alone unless the caller asks for
// Shift.
ShortcutCommand command(int key, ShortcutAction action, bool shift = false) { return {key, shift, action}; }

// Only the verb and section are set; callId stays empty and `on` stays false.
ShortcutCommand goTo(int key, AppSection section) { return command(key, {Verb::GoTo, section}); }

// A call command bound only while `holds`.
ShortcutCommand callCommand(int key, bool shift, bool holds, Verb verb, const QString &callId, bool on = false) {
  // The command starts with no action, so while `holds` is false its key stays listed but runs
  // nothing; with no call, Ctrl+Return keeps its place in "Call" with an empty action.
  ShortcutCommand c{key, shift, std::nullopt};
  if (holds) c.action = ShortcutAction{verb, AppSection::Recents, callId, on};
  return c;
}

// Only Return is widened; a command keyed to Qt::Key_Enter would still match the keypad's Enter
// alone.
bool sameKey(int commandKey, int key) {
  // Both Enter keys, the main one and the keypad's.
  if (commandKey == Qt::Key_Return) return key == Qt::Key_Return || key == Qt::Key_Enter;
  return commandKey == key;
}

// Returns the first command whose key and Shift agree, even when its action is empty; that empty
// result sends shortcutFor on to the next list.
std::optional<ShortcutAction> match(const QList<ShortcutCommand> &commands, const KeyPress &press, bool shift) {
  for (const ShortcutCommand &c : commands)
    if (sameKey(c.key, press.key) && c.shift == shift) return c.action;
  return std::nullopt;
}

}  // namespace

ShortcutTable shortcutTable(const std::optional<CallInfo> &call) {
  // Every phase but ended counts, so hang-up is bound for a ringing, dialing or active call.
  const bool live = call && call->phase != CallPhase::ended;
  const bool ringingIn = call && call->direction == CallDirection::incoming && call->phase == CallPhase::ringing;
  const bool active = call && call->phase == CallPhase::active;
  // No call gives an empty id, but every call command is without an action then anyway.
  const QString id = call ? call->id : QString();
  // Mute and hold toggle: `on` is the opposite of the call's flag, e.g. an active, muted call gets
  // on = false, so Ctrl+Shift+M unmutes; `call->` is read only after `active` is true, so an
  // absent call is not dereferenced.
  return {
      {
          {QStringLiteral("File"),
           {command(Qt::Key_N, {Verb::NewCall}), command(Qt::Key_F, {Verb::Find}),
            command(Qt::Key_R, {Verb::Reload}), command(Qt::Key_W, {Verb::HideWindow})}},
          {QStringLiteral("Call"),
           {callCommand(Qt::Key_Return, false, ringingIn, Verb::Answer, id),
            callCommand(Qt::Key_Period, false, live, Verb::HangUp, id),
            callCommand(Qt::Key_M, true, active, Verb::SetMuted, id, active && !call->muted),
            callCommand(Qt::Key_H, true, active, Verb::SetHeld, id, active && !call->held)}},
          {QStringLiteral("Go"),
           {goTo(Qt::Key_0, AppSection::Keypad), goTo(Qt::Key_1, AppSection::Recents),
            goTo(Qt::Key_2, AppSection::Contacts), goTo(Qt::Key_3, AppSection::Voicemail),
            goTo(Qt::Key_4, AppSection::Settings)}},
      },
      {goTo(Qt::Key_Comma, AppSection::Settings), command(Qt::Key_Q, {Verb::Quit})},
  };
}

std::optional<ShortcutAction> shortcutFor(const ShortcutTable &table, const KeyPress &press) {
  if (!press.down) return std::nullopt;  // a held key repeats its command; letting go does nothing
  // The keypad modifier is dropped so Ctrl with a keypad key counts like the main key, e.g.
  // Ctrl+keypad Enter answers.
  const Qt::KeyboardModifiers held = press.modifiers & ~Qt::KeypadModifier;
  // Ctrl is required and Alt or Meta rule a press out, e.g. Ctrl+Alt+N gives none.
  if (!(held & Qt::ControlModifier) || (held & (Qt::AltModifier | Qt::MetaModifier))) return std::nullopt;
  const bool shift = held & Qt::ShiftModifier;
  for (const ShortcutGroup &group : table.groups)
    if (auto action = match(group.commands, press, shift)) return action;
  return match(table.singles, press, shift);
}

// The three sections with a search box of their own keep it; Keypad and Settings fall through to
// Contacts.
AppSection searchSectionFrom(AppSection current) {
  switch (current) {
    case AppSection::Recents:
    case AppSection::Contacts:
    case AppSection::Voicemail:
      return current;
    case AppSection::Keypad:
    case AppSection::Settings:
      break;
  }
  return AppSection::Contacts;
}

}  // namespace tavu
