#pragma once
// How a colleague's presence looks: its colour (the avatar's dot) and its translated line.

#include "core/api/colleague.h"

#include <QColor>
#include <QDateTime>
#include <QString>
#include <QTimeZone>

namespace tavu {

// The presence of that name ("available", "dnd", ...); unknown for any other text.
Presence presenceNamed(const QString &name);

// Green when available, red on a call or not to be disturbed, amber when busy or ringing, grey
// when offline or unknown.
QColor presenceColor(Presence presence);

// The translated presence line: the presence's label while not offline ("" when unknown);
// offline, by when the colleague was last seen: "Last seen recently" (negative), "Offline" (0),
// else "Last seen" and formatWhen of that moment.
QString presenceText(const Colleague &colleague, const QDateTime &now, const QTimeZone &zone);

}  // namespace tavu
