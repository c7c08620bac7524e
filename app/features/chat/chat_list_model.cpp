/*
 * Keeps the chat list's rows, face and selection in step with the conversations, directory and
 * selection providers, and each change ends in refresh. A request to open a conversation is
 * checked against the list held now. When the conversation is missing, one detached refetch starts
 * and fetchingAgain_ guards it. That fetch, or its failure, decides the request in decidePending,
 * which then looks at the pending request again, so requests are handled one at a time.
 */
#include "features/chat/chat_list_model.h"

#include "core/chat/chat_providers.h"
#include "core/chat/chat_selections.h"
#include "core/data/directory_provider.h"
#include "core/widgets/window_chrome.h"
#include "platform/async/detach_task.h"

#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcChatList, "tavu.chat.list")

namespace tavu {

// Each role reads one ChatRow field into a QVariant for QML, and "hasTime" comes from whether
// lastMessageAt is valid.
ChatListModel::ChatListModel(QObject *parent)
    : state::ViewModel(parent),
      rows_({{"conversationId", [](const ChatRow &r) { return QVariant(r.id); }},
             {"title", [](const ChatRow &r) { return QVariant(r.title); }},
             {"preview", [](const ChatRow &r) { return QVariant(r.preview); }},
             {"lastMessageAt", [](const ChatRow &r) { return QVariant(r.lastMessageAt); }},
             {"hasTime", [](const ChatRow &r) { return QVariant(r.lastMessageAt.isValid()); }},
             {"unread", [](const ChatRow &r) { return QVariant(r.unread); }},
             {"username", [](const ChatRow &r) { return QVariant(r.username); }},
             {"avatarVersion", [](const ChatRow &r) { return QVariant(qint64(r.avatarVersion)); }},
             {"presence", [](const ChatRow &r) { return QVariant(r.presence); }},
             {"selected", [](const ChatRow &r) { return QVariant(r.selected); }}},
            this) {}

void ChatListModel::attached(state::Container &container) {
  watch(chatConversationsProvider, [this](const state::AsyncValue<QList<ChatConversation>> &next) {
    list_ = next;
    refresh();
    openPending();
  });
  watch(directoryProvider, [this](const state::AsyncValue<DirectoryResult> &next) {
    const DirectoryResult *directory = next.valueOrNull();
    // With no directory value, whether it is loading or failed, the lookup empties and rows lose
    // avatar and presence until it arrives.
    colleagues_ = colleaguesByUsername(directory ? directory->people : QList<Colleague>());
    refresh();
  });
  watch(selectedChatProvider, [this](const std::optional<QString> &next) {
    selected_ = next;
    refresh();
  });
  watch(pendingChatProvider, [this](const std::optional<QString> &) { openPending(); });
  Q_UNUSED(container);
}

bool ChatListModel::selectionShown() const {
  const QList<ChatConversation> *list = list_.valueOrNull();
  return selected_ && list && findConversation(*list, *selected_);
}

void ChatListModel::refresh() {
  const QList<ChatConversation> *list = list_.valueOrNull();
  if (!list) {
    // Failed needs an error with no fetch running, so a list that is missing while a retry loads
    // shows Loading.
    face_ = list_.hasError() && !list_.isLoading() ? Face::Failed : Face::Loading;
  } else {
    face_ = list->isEmpty() ? Face::Empty : Face::List;
  }
  // Only on desktop does a row carry the selected mark; elsewhere nothing is passed as selected.
  rows_.setRows(list ? chatRows(*list, colleagues_, isDesktop() ? selected_ : std::nullopt) : QList<ChatRow>());
  emit changed();
}

void ChatListModel::select(const QString &id) {
  if (auto *c = container()) c->notifier(selectedChatProvider).set(id);
}

void ChatListModel::retry() {
  if (auto *c = container()) c->invalidate(chatConversationsProvider);
}

void ChatListModel::openPending() {
  state::Container *c = container();
  const QList<ChatConversation> *list = list_.valueOrNull();
  // Nothing is decided while the list is missing or a refetch is running; decidePending calls back
  // here when that refetch ends.
  if (!c || !list || fetchingAgain_) return;
  const std::optional<QString> pending = c->read(pendingChatProvider);
  if (!pending) return;
  if (findConversation(*list, *pending)) {
    // The request is cleared only while it still names this id, so a newer one made in between
    // survives.
    c->notifier(pendingChatProvider).clearIf(*pending);
    select(*pending);
    return;
  }
  fetchingAgain_ = true;
  detachTask(
      lcChatList, "chat list not fetched again", this, [id = *pending](ChatListModel &model) { return model.fetchAgainFor(id); },
      [id = *pending](ChatListModel &model) {
        // If fetchAgainFor never reached decidePending, fetchingAgain_ is still set, and the
        // request is decided with no list, which only logs and clears it.
        if (model.fetchingAgain_) model.decidePending(id, nullptr);  // the fetch failed
      });
}

void ChatListModel::decidePending(const QString &id, const QList<ChatConversation> *fresh) {
  // Cleared first so the openPending call at the end can act on a request that waited.
  fetchingAgain_ = false;
  PendingChat &pending = container()->notifier(pendingChatProvider);
  // A newer request made while the list loaded again replaces this one.
  if (pending.state() == id) {
    pending.set(std::nullopt);
    if (fresh && findConversation(*fresh, id)) {
      select(id);
    } else {
      qCInfo(lcChatList) << "conversation to open is not in the list:" << id;
    }
  }
  openPending();
}

QCoro::Task<> ChatListModel::fetchAgainFor(QString id) {
  // The model can be destroyed during the await, and self guards the call made after it.
  QPointer<ChatListModel> self(this);
  state::Container *c = container();
  // Invalidating before awaiting makes the future bring a fresh fetch rather than the list already
  // held.
  c->invalidate(chatConversationsProvider);
  const QList<ChatConversation> fresh = co_await c->future(chatConversationsProvider);
  if (self) decidePending(id, &fresh);
}

}  // namespace tavu

#include "moc_chat_list_model.cpp"
