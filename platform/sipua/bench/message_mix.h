#pragma once
// The messages a registered line mostly reads, as they come off the wire: a REGISTER with
// credentials, a 401 challenge, an INVITE with a browser-style offer, its 200 with the answer,
// a BYE and a NOTIFY of a transfer's progress.

#include <QByteArray>
#include <QList>

namespace tavu::sipua::bench {

const QList<QByteArray> &messageMix();

}  // namespace tavu::sipua::bench
