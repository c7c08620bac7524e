/*
 * Keeps each setup item's channel name, title and description in a table indexed by the enum's
 * value, and gives the fixed checklist order.
 */
#include "core/device_setup/setup_item.h"

#include <array>

namespace tavu {
namespace {

// Pointers to UTF-16 string literals.
struct ItemText {
  const char16_t *name;
  const char16_t *title;
  const char16_t *description;
};

// Indexed by SetupItem.
constexpr std::array<ItemText, 6> kItems = {{
    {u"background", u"Calls and notifications",
     u"Shows incoming and missed calls, and lets Tavu run when a call comes in. Tavu only stays running in the "
     u"background if you keep it connected in this list."},
    {u"battery", u"No battery limits", u"Lets Tavu stay connected while the phone sleeps, so calls ring on time."},
    {u"autostart", u"Autostart",
     u"Lets Tavu start again after a restart or when the phone closes it, so calls keep ringing. Turn on Tavu in the "
     u"list that opens."},
    {u"notifications", u"Notifications", u"Shows incoming calls, missed calls and messages when Tavu isn't open."},
    {u"microphone", u"Microphone", u"So the people you call can hear you."},
    {u"contacts", u"Contacts", u"Shows the name and photo of callers saved in your phone's contacts."},
}};

// The cast relies on the enum's values running from 0 to 5 in the table's order; changing one
// order without the other pairs items with the wrong texts.
const ItemText &textOf(SetupItem item) { return kItems[static_cast<size_t>(item)]; }

}  // namespace

const QList<SetupItem> &allSetupItems() {
  // Built on the first call and returned by reference, so every caller shares the one list.
  static const QList<SetupItem> items = {SetupItem::background,    SetupItem::battery,    SetupItem::autostart,
                                         SetupItem::notifications, SetupItem::microphone, SetupItem::contacts};
  return items;
}

// fromUtf16 reads the literal up to its terminating zero.
QString name(SetupItem item) { return QString::fromUtf16(textOf(item).name); }

QString title(SetupItem item) { return QString::fromUtf16(textOf(item).title); }
QString description(SetupItem item) { return QString::fromUtf16(textOf(item).description); }

}  // namespace tavu
