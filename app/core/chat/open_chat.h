#pragma once
// Opens a conversation from anywhere: the inbox's chat tab on that conversation, with the window
// brought forward.

#include "platform/state/state.h"

#include <QString>

#include <functional>

namespace tavu {

// Shows and focuses the main window; the desktop shell puts in its own, which also brings the
// window back from the tray or the call banner. Tests override it.
extern const state::Provider<std::function<void()>> chatShowWindowProvider;

// The inbox section on its chat tab, `id` waiting for the chat list to open it, and (desktop
// build) the window shown and focused.
void openChat(state::Container &container, const QString &id);
void openChat(state::Ref &ref, const QString &id);

}  // namespace tavu
