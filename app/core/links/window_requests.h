#pragma once
// The host's wish to see the main window: a second start of the program, which had no phone link
// to hand over, asks the running instance with "show" on the channel "tavu/window" and exits.

#include "platform/channel/binary_messenger.h"

#include <functional>

namespace tavu {

// Runs `show` for every "show" the host sends, from now on; answers every other method "not
// implemented". Without a host (no messenger) nothing happens.
void followWindowRequests(channel::BinaryMessenger *messenger, std::function<void()> show);

}  // namespace tavu
