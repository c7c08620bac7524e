#pragma once
// The device settings and permissions a handheld needs for calls to ring reliably, in the order
// of the checklist. The name of each is its key on the "tavu/setup" channel and in setup.json.

#include <QList>
#include <QString>

namespace tavu {

enum class SetupItem { background, battery, autostart, notifications, microphone, contacts };

// Every item, in checklist order.
const QList<SetupItem> &allSetupItems();

QString name(SetupItem item);

// English source texts; screens pass them through tavu::tr where they show them.
QString title(SetupItem item);
QString description(SetupItem item);

}  // namespace tavu
