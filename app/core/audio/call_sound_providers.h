#pragma once
// The two background sound services of a session; creating a provider starts its service, and
// both live to the end of the run.

#include "platform/state/state.h"

namespace tavu {

// Loops the ringtone while an incoming current call rings and the ringback tone while an
// outgoing one rings without early media.
extern const state::Provider<bool> callSoundsProvider;
// Plays the in-call cues of the current call and the notification cue whenever the number of new
// voicemails grows; releases the cue players when disposed.
extern const state::Provider<bool> soundEventsProvider;

}  // namespace tavu
