#pragma once
// Short names of the checklist items for the tests' tables.

#include "core/device_setup/setup_item.h"

#include <QList>
#include <QMetaType>

using Items = QList<tavu::SetupItem>;
Q_DECLARE_METATYPE(tavu::SetupItem)

namespace short_items {
constexpr auto bg = tavu::SetupItem::background;
constexpr auto battery = tavu::SetupItem::battery;
constexpr auto autostart = tavu::SetupItem::autostart;
constexpr auto notifications = tavu::SetupItem::notifications;
constexpr auto mic = tavu::SetupItem::microphone;
constexpr auto contacts = tavu::SetupItem::contacts;
}  // namespace short_items
using namespace short_items;
