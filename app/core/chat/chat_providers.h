#pragma once
// The chat lists as the screens share them: the conversations, each conversation's messages and
// the total of unread messages.

#include "core/chat/chat_records.h"
#include "platform/state/state.h"

#include <QList>
#include <QString>

namespace tavu {

// The signed-in user's conversations in the server's order; the empty list while signed out.
// Fetched again on the server's inbox and connected events; dropped when nothing uses it.
extern const state::FutureProvider<QList<ChatConversation>> chatConversationsProvider;

// The messages of one conversation, oldest first; the empty list while signed out. Fetched again
// on the inbox and connected events and kept for the run once fetched.
extern const state::FutureProviderFamily<QList<ChatMessage>, QString> chatMessagesProvider;

// The unread messages of every conversation the list holds (also while it loads again), 0 while
// there is none. Using it keeps the conversation list.
extern const state::Provider<int> unreadChatProvider;

}  // namespace tavu
