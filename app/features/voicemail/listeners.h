#pragma once
// Who heard a voicemail or feedback recording, as the listener row and its sheet show it: the
// first three as dots, how many more there are, and everyone with their time.

#include "core/api/voicemail.h"

#include <QList>
#include <QString>
#include <QVariantMap>

namespace tavu {

// The first character of the trimmed name in upper case, a whole grapheme (a letter with its
// marks, an emoji with its joiners); "?" when the trimmed name is empty.
QString listenerInitial(const QString &name);

// What the listener row of a card shows, handed to QML as one map:
//   shown: [{initial}] for the first three, more: the number of the others,
//   names: all names joined with ", ",
//   all: [{initial, name, at}] for every listener in order (`at` a date).
// The empty map for no listeners.
QVariantMap listenerSummary(const QList<ListenedBy> &listeners);

}  // namespace tavu
