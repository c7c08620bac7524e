#pragma once
// The desktop notification that a conversation has new unread messages. The watcher follows the
// conversation list for the rest of the run once the home shell made it: the first list it sees
// only sets the known unread counts; afterwards a conversation whose count grows raises a
// notification with its title and last message, unless the own status is do not disturb or the
// user is looking at that very conversation. A click opens the conversation (openChat).

#include "core/chat/chat_records.h"
#include "platform/notify/notifications.h"
#include "platform/state/state.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tavu {

// Whether the user can be taken to be looking at the app: the main window is visible, not
// minimised and focused. Without a window (nothing to ask) it answers true. Tests override it.
extern const state::Provider<std::function<bool()>> appViewingProvider;

class ChatNotifications : public QObject {
  Q_OBJECT
 public:
  ChatNotifications(state::Container &container, platform::Notifications &notifications);

  // One state of the conversation list: the list it carries (also while it loads again or after
  // a failed reload), none while there is no list at all.
  void onList(const QList<ChatConversation> *list);
  // The answer whether only chat keeps the program connected, asked once at the start.
  void setChatOnly(bool chatOnly);

 private:
  void notify(const ChatConversation &conversation);

  state::Container &container_;
  platform::Notifications &notifications_;
  QHash<QString, int> known_;  // conversation id → unread count of the list seen last
  bool primed_ = false;
  std::optional<bool> chatOnly_;
  QList<ChatConversation> firstList_;  // waits for the chatOnly answer
  QHash<platform::NotificationId, QString> shown_;  // our notifications still up → conversation
};

// Creating it starts the watcher; the home shell reads it on its first build, so it lives for the
// rest of the run.
extern const state::Provider<std::shared_ptr<ChatNotifications>> chatNotificationsProvider;

}  // namespace tavu
