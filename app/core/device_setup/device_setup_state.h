#pragma once
// The device-setup checklist as one immutable value: which items apply on this device, which are
// granted, which the user was already asked about, and whether all of that has been read.

#include "core/device_setup/setup_item.h"

#include <QList>

#include <optional>

namespace tavu {

struct DeviceSetupState {
  QList<SetupItem> available;  // the items that apply here, in the platform's order
  QList<SetupItem> done;       // a set: the items already granted
  QList<SetupItem> prompted;   // a set, in the order the items were recorded
  bool loaded = false;

  DeviceSetupState copyWith(std::optional<QList<SetupItem>> available, std::optional<QList<SetupItem>> done = {},
                            std::optional<QList<SetupItem>> prompted = {}, std::optional<bool> loaded = {}) const;
  // The available items, in order, that are neither granted nor asked about yet.
  QList<SetupItem> toPrompt() const;

  friend bool operator==(const DeviceSetupState &, const DeviceSetupState &) = default;
};

}  // namespace tavu
