#pragma once
// The voicemail list, as the screens share it.

#include "core/api/voicemail.h"
#include "platform/state/state.h"

#include <QList>

namespace tavu {

// The voicemails of the signed-in user; none while signed out. Made on first use and kept for the
// run; it loads again on the server's voicemail and connected events.
extern const state::FutureProvider<QList<Voicemail>> voicemailProvider;

}  // namespace tavu
