/*
 * Builds new checklist states from old ones and derives the items still to ask about.
 */
#include "core/device_setup/device_setup_state.h"

namespace tavu {

DeviceSetupState DeviceSetupState::copyWith(std::optional<QList<SetupItem>> nextAvailable,
                                            std::optional<QList<SetupItem>> nextDone,
                                            std::optional<QList<SetupItem>> nextPrompted,
                                            std::optional<bool> nextLoaded) const {
  // An absent argument keeps the current field, so copyWith(std::nullopt, std::nullopt, p) changes
  // only prompted.
  return DeviceSetupState{nextAvailable.value_or(available), nextDone.value_or(done), nextPrompted.value_or(prompted),
                          nextLoaded.value_or(loaded)};
}

QList<SetupItem> DeviceSetupState::toPrompt() const {
  QList<SetupItem> items;
  for (SetupItem item : available) {
    // Available {bg, mic, contacts}, done {bg} and prompted {mic} leave {contacts}.
    if (!done.contains(item) && !prompted.contains(item)) items.append(item);
  }
  return items;
}

}  // namespace tavu
