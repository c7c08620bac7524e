#pragma once
// One voicemail that the voicemail list shows alone: the call history's voicemail link sets it,
// the list's "Show all" clears it. It lives for the run once set; leaving the inbox keeps it.

#include "platform/state/state.h"

#include <QString>

#include <optional>

namespace tavu {

class VoicemailFocus : public state::Notifier<std::optional<QString>> {
 public:
  std::optional<QString> build(state::Ref &) override { return std::nullopt; }
  void set(std::optional<QString> id) { setState(std::move(id)); }
};

extern const state::NotifierProvider<VoicemailFocus> voicemailFocusProvider;

}  // namespace tavu
