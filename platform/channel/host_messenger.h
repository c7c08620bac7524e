#pragma once
// The app's end of the messenger to the host, set once by the engine interface when the host
// starts the app; tests set their own. Null when the app runs without a host.

#include "platform/channel/binary_messenger.h"

namespace tavu::channel {

BinaryMessenger *hostMessenger();
void setHostMessenger(BinaryMessenger *messenger);

}  // namespace tavu::channel
