#pragma once
// What the keyboard layers do in the run: a shortcut's action, and a character typed for the
// dial field.

#include "features/shell/shortcut_table.h"

#include <QString>

namespace tavu {

namespace state {
class Container;
}

// Runs `action` on the run's services: the desktop shell, the current section, the search and
// dial-field focus requests, the section reload (nobody waits for it) and the line engine.
void runShortcut(state::Container &container, const ShortcutAction &action);

// The character goes to the dial field on screen; or, with `keypadFirst`, the keypad section is
// chosen and the character waits until its dial field reads it.
void dialTyped(state::Container &container, const QString &character, bool keypadFirst);

}  // namespace tavu
