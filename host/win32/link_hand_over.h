#pragma once

#include "host/core/hand_over.h"

#include <string>

namespace tavu::host {

inline constexpr unsigned kHandOverTimeoutMs = 3000;

// Offers `link` to the running instance's main window: taken or refused by the window's answer
// in time; not delivered when there is no such window or it is hung. A link longer than
// kMaxLinkBytes is refused without being sent.
HandOver ForwardLinkToRunningInstance(const std::string &link);

}  // namespace tavu::host
