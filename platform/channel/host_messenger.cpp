/*
 * Holds the app's host messenger in one global, unowned pointer that stays null until set.
 */
#include "platform/channel/host_messenger.h"

namespace tavu::channel {
namespace {
BinaryMessenger *gHostMessenger = nullptr;
}

BinaryMessenger *hostMessenger() { return gHostMessenger; }
void setHostMessenger(BinaryMessenger *messenger) { gHostMessenger = messenger; }

}  // namespace tavu::channel
