#pragma once
// The three conversation ids that tie the chat screens together, each none at first and kept for
// the run (also through a sign-out) until its writers change it.

#include "platform/state/state.h"

#include <QString>

#include <optional>

namespace tavu {

class ChatSelection : public state::Notifier<std::optional<QString>> {
 public:
  std::optional<QString> build(state::Ref &) override { return std::nullopt; }
  void set(std::optional<QString> id) { setState(std::move(id)); }
  // Clears the id only while it is still `id`, so a screen that goes after another one took over
  // leaves the newer id in place.
  void clearIf(const QString &id) {
    if (state() == id) setState(std::nullopt);
  }
};

// The conversation whose screen is mounted: its screen sets it and clears it when it goes.
class OpenChat : public ChatSelection {};
// A conversation that openChat asks the chat list to open; the list takes it.
class PendingChat : public ChatSelection {};
// The conversation selected in the desktop chat list; back and Escape clear it.
class SelectedChat : public ChatSelection {};

extern const state::NotifierProvider<OpenChat> openChatProvider;
extern const state::NotifierProvider<PendingChat> pendingChatProvider;
extern const state::NotifierProvider<SelectedChat> selectedChatProvider;

}  // namespace tavu
