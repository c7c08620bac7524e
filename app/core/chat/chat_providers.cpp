#include "core/chat/chat_providers.h"

#include "core/chat/chat_selections.h"
#include "core/events/reload_on.h"
#include "core/session/session_providers.h"

namespace tavu {
namespace {

QString signedInUsername(const state::Ref &ref) {
  const std::optional<PhoneProfile> profile = profileOf(ref.read(sessionProvider));
  return profile ? profile->username : QString();
}

QCoro::Task<QList<ChatConversation>> loadConversations(state::Ref &ref) {
  const std::optional<TavuApi> api = ref.watch(apiProvider);
  if (!api) co_return QList<ChatConversation>{};
  reloadOn(ref, {topic::inbox, topic::connected});
  const QString me = signedInUsername(ref);
  co_return conversationsFromJson(co_await api->chatConversations(), me);
}

QCoro::Task<QList<ChatMessage>> loadMessages(state::Ref &ref, const QString &conversation) {
  const std::optional<TavuApi> api = ref.watch(apiProvider);
  if (!api) co_return QList<ChatMessage>{};
  reloadOn(ref, {topic::inbox, topic::connected});
  co_return messagesFromJson(co_await api->chatMessages(conversation));
}

}  // namespace

const state::FutureProvider<QList<ChatConversation>> chatConversationsProvider(
    QStringLiteral("chatConversationsProvider"), loadConversations, state::kAutoDispose);

const state::FutureProviderFamily<QList<ChatMessage>, QString> chatMessagesProvider(QStringLiteral("chatMessagesProvider"),
                                                                                   loadMessages);

const state::Provider<int> unreadChatProvider(
    QStringLiteral("unreadChatProvider"),
    [](state::Ref &ref) {
      int total = 0;
      const state::AsyncValue<QList<ChatConversation>> value = ref.watch(chatConversationsProvider);
      if (const QList<ChatConversation> *list = value.valueOrNull())
        for (const ChatConversation &conversation : *list) total += conversation.unread;
      return total;
    },
    state::kAutoDispose);

const state::NotifierProvider<OpenChat> openChatProvider(QStringLiteral("openChatProvider"));
const state::NotifierProvider<PendingChat> pendingChatProvider(QStringLiteral("pendingChatProvider"));
const state::NotifierProvider<SelectedChat> selectedChatProvider(QStringLiteral("selectedChatProvider"));

}  // namespace tavu
