#pragma once
// The inbox badge's count of unread feedback recordings. The chat's count is unreadChatProvider
// (core/chat/chat_providers.h), the voicemail's unreadVoicemailProvider (data_counts.h).

#include "platform/state/state.h"

namespace tavu {

// New recordings of the current feedback list (the previous list's while it reloads); 0 until the
// list has a value. Kept for the run once read, so it keeps the feedback list alive from the home
// shell's first build on.
extern const state::Provider<int> unreadFeedbackProvider;

}  // namespace tavu
