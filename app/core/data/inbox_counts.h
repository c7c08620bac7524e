#pragma once
// The inbox badge's count of unread feedback recordings. The feedback list does not exist in this
// build yet, so it is 0; the feedback list gives it its count. The chat's count is
// unreadChatProvider (core/chat/chat_providers.h).

#include "platform/state/state.h"

namespace tavu {

extern const state::Provider<int> unreadFeedbackProvider;

}  // namespace tavu
