#pragma once
// The account's ICE server descriptions ("urls" or "url", "username", "credential") turned into
// the URIs webrtcbin takes: one STUN server and any number of TURN servers.

#include "platform/sipua/user_agent.h"

#include <QString>
#include <QStringList>

namespace tavu::media {

struct IceUris {
  QString stun;       // stun://host:port, empty for none
  QStringList turns;  // turn(s)://user:credential@host:port[?transport=...]
  QStringList ignored;  // entries that could not be used (no secret in them), for the log
};

IceUris iceUris(const QList<sipua::IceServer> &servers);

// A URI with its user and credential part replaced by "***", for logs.
QString redactedUri(const QString &uri);

}  // namespace tavu::media
