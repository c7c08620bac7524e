#pragma once
// The inbox badge's counts of unread feedback recordings and unread chat messages. Neither list
// exists in this build yet, so both are 0; the feedback list and the chat give them their counts.

#include "platform/state/state.h"

namespace tavu {

extern const state::Provider<int> unreadFeedbackProvider;
extern const state::Provider<int> unreadChatProvider;

}  // namespace tavu
