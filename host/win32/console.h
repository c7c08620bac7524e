#pragma once

namespace tavu::host {

// A console for a start under a debugger without one: standard output and error are reopened
// on it. Silently does nothing when no console can be allocated.
void AttachHostConsole();

}  // namespace tavu::host
