#pragma once
// The colleague directory with its live presence, as the screens share it.

#include "core/api/tavu_api.h"
#include "platform/state/state.h"

namespace tavu {

// (live, people) of the signed-in user's directory; (no, none) while signed out. Made on first
// use and kept for the run; it loads again on the server's call, status, configuration, directory
// and connected events.
extern const state::FutureProvider<DirectoryResult> directoryProvider;

}  // namespace tavu
