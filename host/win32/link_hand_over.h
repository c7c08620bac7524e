#pragma once

#include <string>

namespace tavu::host {

inline constexpr unsigned kHandOverTimeoutMs = 3000;

// True when the running instance's main window took the hand-over message in time.
bool ForwardLinkToRunningInstance(const std::string &link);

}  // namespace tavu::host
