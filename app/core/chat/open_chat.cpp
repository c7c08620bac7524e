/*
 * Sets the shared navigation state so the inbox shows its chat tab with the conversation `id`
 * waiting to be opened. On the desktop build it then calls the window-showing function read from
 * chatShowWindowProvider. The Ref overload only forwards to the container one.
 */
#include "core/chat/open_chat.h"

#include "core/chat/chat_selections.h"
#include "core/navigation/inbox_kind.h"
#include "core/navigation/navigation.h"
#include "core/widgets/window_chrome.h"
#include "platform/window/window_manager.h"

namespace tavu {

const state::Provider<std::function<void()>> chatShowWindowProvider("chatShowWindowProvider", [](state::Ref &) {
  return std::function<void()>([] {
    // Does nothing when there is no main window.
    if (auto *window = mainWindow()) {
      window->show();
      window->focus();
    }
  });
});

void openChat(state::Container &container, const QString &id) {
  container.notifier(sectionProvider).set(AppSection::Voicemail);
  container.notifier(inboxKindProvider).set(InboxKind::Chat);
  container.notifier(pendingChatProvider).set(id);
  if (isDesktop()) container.read(chatShowWindowProvider)();
}

void openChat(state::Ref &ref, const QString &id) { openChat(ref.container(), id); }

}  // namespace tavu
