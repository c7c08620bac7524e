#include "core/chat/chat_notifications.h"

#include "core/chat/chat_providers.h"
#include "core/chat/chat_selections.h"
#include "core/chat/open_chat.h"
#include "core/platform/notifications_provider.h"
#include "core/platform/platform_services.h"
#include "core/status/own_status.h"
#include "core/widgets/window_chrome.h"
#include "platform/async/detach_task.h"
#include "platform/state/clock_provider.h"
#include "platform/window/window_manager.h"

#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcChatNotify, "tavu.chat.notify")

namespace tavu {
namespace {

// How recent a message of the first list must be to be told when only chat keeps the program
// connected.
constexpr std::int64_t kRecentSeconds = 600;

}  // namespace

const state::Provider<std::function<bool()>> appViewingProvider("appViewingProvider", [](state::Ref &) {
  return std::function<bool()>([] {
    const platform::WindowManager *window = mainWindow();
    return !window || (window->isVisible() && !window->isMinimized() && window->isFocused());
  });
});

ChatNotifications::ChatNotifications(state::Container &container, platform::Notifications &notifications)
    : container_(container), notifications_(notifications) {
  QObject::connect(&notifications, &platform::Notifications::clicked, this, [this](platform::NotificationId id) {
    const auto found = shown_.constFind(id);
    if (found != shown_.constEnd()) openChat(container_, *found);
  });
  QObject::connect(&notifications, &platform::Notifications::closed, this,
                   [this](platform::NotificationId id) { shown_.remove(id); });
}

void ChatNotifications::setChatOnly(bool chatOnly) {
  chatOnly_ = chatOnly;
  if (!chatOnly) {
    firstList_.clear();
    return;
  }
  const std::int64_t since = container_.read(clockProvider)->now().toSecsSinceEpoch() - kRecentSeconds;
  for (const ChatConversation &conversation : std::exchange(firstList_, {}))
    if (conversation.unread > 0 && conversation.lastMessageAt >= since) notify(conversation);
}

void ChatNotifications::onList(const QList<ChatConversation> *list) {
  if (!list) return;
  qCDebug(lcChatNotify).nospace() << "chat notify: update " << list->size() << " primed=" << (primed_ ? "true" : "false");
  QHash<QString, int> counts;
  for (const ChatConversation &conversation : *list) counts.insert(conversation.id, conversation.unread);

  if (!primed_) {
    primed_ = true;
    known_ = std::move(counts);
    if (!chatOnly_) firstList_ = *list;
    else if (*chatOnly_) setChatOnly(true);
    return;
  }
  // The open conversation as it was when this list came: a screen opened meanwhile does not count.
  const std::optional<QString> open = container_.read(openChatProvider);
  const std::function<bool()> viewing = container_.read(appViewingProvider);
  for (const ChatConversation &conversation : *list) {
    if (conversation.unread <= known_.value(conversation.id, 0)) continue;
    if (open == conversation.id && viewing()) continue;
    notify(conversation);
  }
  known_ = std::move(counts);
}

void ChatNotifications::notify(const ChatConversation &conversation) {
  const state::AsyncValue<OwnStatusResult> status = container_.read(ownStatusProvider);
  if (const OwnStatusResult *own = status.valueOrNull(); own && own->status == QLatin1String("dnd")) return;
  qCDebug(lcChatNotify).noquote().nospace() << "chat notify: showing for " << conversation.id;
  if (!isDesktop()) return;
  // The title and the body go to the notification layer as plain text: it escapes them for a
  // server that reads markup and never builds them into markup of its own.
  const platform::NotificationId id = notifications_.show(conversation.title, conversation.preview);
  shown_.insert(id, conversation.id);
}

const state::Provider<std::shared_ptr<ChatNotifications>> chatNotificationsProvider(
    "chatNotificationsProvider", [](state::Ref &ref) {
      auto watcher = std::make_shared<ChatNotifications>(ref.container(), *ref.read(notificationsProvider));
      // Keeps the own status loaded and current for the do-not-disturb check.
      ref.listen(ownStatusProvider, [](const state::AsyncValue<OwnStatusResult> &) {});
      detachTask(lcChatNotify, "chat notify failed", watcher.get(), [](ChatNotifications &w) -> QCoro::Task<> {
        QPointer<ChatNotifications> self(&w);
        const bool chatOnly = co_await KeepConnectedController::chatOnly();
        if (self) self->setChatOnly(chatOnly);
      });
      ref.listen(
          chatConversationsProvider,
          [w = std::weak_ptr<ChatNotifications>(watcher)](const state::AsyncValue<QList<ChatConversation>> &next) {
            if (const std::shared_ptr<ChatNotifications> watcher = w.lock()) watcher->onList(next.valueOrNull());
          },
          state::ListenOptions{true});
      return watcher;
    });

}  // namespace tavu

#include "moc_chat_notifications.cpp"
