#pragma once
// The voicemail greetings of the signed-in user's mailboxes, as the settings' greetings section
// shows them.

#include "features/settings/mailbox_greetings.h"
#include "platform/state/state.h"

namespace tavu {

// In server order; empty at once while signed out. Dropped when nothing watches it; it loads
// again on the server's voicemail and connected events. Every load forgets the greetings' cached
// clips, so a greeting recorded again or removed never plays its old audio.
extern const state::FutureProvider<QList<MailboxGreetings>> voicemailGreetingsProvider;

}  // namespace tavu
