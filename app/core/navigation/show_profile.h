#pragma once
// Opening the profile sheet from anywhere in the window (the account menu, the settings screen):
// a request that waits until the sheet's host takes it. The home shell hosts the sheet.

#include "core/navigation/focus_request.h"
#include "platform/state/state.h"

namespace tavu {

// The pending request to show the profile sheet; it lives for the run.
extern const state::Provider<FocusRequest *> showProfileProvider;

// Asks for the profile sheet.
void showProfile(state::Ref &ref);
void showProfile(state::Container &container);

}  // namespace tavu
