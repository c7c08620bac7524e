#pragma once
// One voicemail message, and who has listened to it.

#include "core/api/json.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <cstdint>

namespace tavu {

struct ListenedBy {
  QDateTime at;  // local date and time
  QString name;

  bool operator==(const ListenedBy &) const = default;
};

// The listeners of a voicemail or feedback recording, in the server's order; absent gives none.
QList<ListenedBy> parseListeners(const Json &json);

struct Voicemail {
  QString id;
  QString callerNumber;
  QString callerName;
  QDateTime receivedAt;
  std::int64_t duration = 0;  // whole seconds
  bool isNew = false;
  QString mailboxName;
  QString mailbox;
  QString callId;  // the history record of the call that left it; empty when unknown
  bool internal = false;
  QString callerLabel;
  QList<ListenedBy> listenedBy;

  static Voicemail fromJson(const Json &json);

  bool operator==(const Voicemail &) const = default;
};

}  // namespace tavu
