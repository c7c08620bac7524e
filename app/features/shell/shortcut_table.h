#pragma once
// The window's keyboard shortcuts as data. Every command is a key held with Ctrl (and Shift where
// the command says so; never Alt or the Windows key) and an action that is absent while the
// command's condition does not hold, so such a command takes no key. The call commands act on the
// current call; the table is built again whenever that call or the language changes.

#include "core/navigation/app_section.h"
#include "core/sip/call_info.h"
#include "features/shell/key_press.h"

#include <QList>
#include <QString>

#include <optional>

namespace tavu {

struct ShortcutAction {
  enum Verb {
    NewCall,     // go to the keypad, then focus the dial field
    Find,        // show the window and focus a section's search box
    Reload,      // reload the current section's data (nobody waits for it)
    HideWindow,  // close the window to the tray
    Answer,
    HangUp,      // also declines a ringing incoming call
    SetMuted,
    SetHeld,
    GoTo,        // show the window and switch to `section`
    Quit,
  };
  Verb verb = GoTo;
  AppSection section = AppSection::Recents;  // GoTo
  QString callId;                            // the call commands
  bool on = false;                           // SetMuted and SetHeld: the new flag

  friend bool operator==(const ShortcutAction &, const ShortcutAction &) = default;
};

struct ShortcutCommand {
  int key = 0;  // Qt::Key
  bool shift = false;
  std::optional<ShortcutAction> action;
};

struct ShortcutGroup {
  QString name;
  QList<ShortcutCommand> commands;
};

struct ShortcutTable {
  QList<ShortcutGroup> groups;     // "File", "Call" and "Go", each in its own order
  QList<ShortcutCommand> singles;  // Ctrl+, and Ctrl+Q
};

// The table for the current call (none when no call is listed).
ShortcutTable shortcutTable(const std::optional<CallInfo> &call);

// The action the key runs, or none: the key is not this layer's.
std::optional<ShortcutAction> shortcutFor(const ShortcutTable &table, const KeyPress &press);

// Where Ctrl+F puts the cursor from `current`: that section's own search box, or the contacts'.
AppSection searchSectionFrom(AppSection current);

}  // namespace tavu
