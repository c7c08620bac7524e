#pragma once
// How the run reaches the phone-link dialer: the root screen keeps phoneLinkDialerProvider alive
// from the first session on; creating it starts the dialer once for the rest of the run.

#include "platform/channel/binary_messenger.h"
#include "platform/state/state.h"

#include <functional>

namespace tavu {

// The messenger to the host (the engine interface's); tests override it.
extern const state::Provider<channel::BinaryMessenger *> phoneLinkMessengerProvider;
// Brings the main window forward when a link arrives during a call; shows and focuses the main
// window until the desktop shell overrides it with its own.
extern const state::Provider<std::function<void()>> phoneLinkShowWindowProvider;
// A provider without a value of its own: its creation starts the dialer.
extern const state::Provider<bool> phoneLinkDialerProvider;

}  // namespace tavu
