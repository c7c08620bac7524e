#pragma once
// Keeps the profile fresh on server events: every "configuration", "directory" or "connected"
// event fetches it again (SessionController::refreshProfile, not awaited, no debounce), which
// restarts the lines when their SIP credentials changed and signs out on a 401. Like the topic
// counts, each new state of the event stream counts the event it carries, so a loading or error
// state fetches again after such an event.
//
// Beyond that, a stream refused with 401 fetches the profile too, whatever event came before (or
// none, on the very first connection): the fetch's own 401 then signs the user out, where the
// stream alone would leave a session whose token the server no longer takes.
//
// A provider without a real value; the root keeps it alive while signed in.

#include "core/api/tavu_event.h"
#include "platform/state/state.h"

namespace tavu {

// Whether a state of the event stream asks for a fresh profile.
bool wantsProfileRefresh(const state::AsyncValue<TavuEvent> &value);

extern const state::Provider<bool> profileSyncProvider;

}  // namespace tavu
