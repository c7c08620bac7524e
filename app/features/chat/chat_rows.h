#pragma once
// The rows of the chat list: each conversation with what its row shows, the colleague of a direct
// conversation filling in the avatar and the presence.

#include "core/api/colleague.h"
#include "core/chat/chat_records.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace tavu {

struct ChatRow {
  QString id;
  QString title;
  QString preview;
  QDateTime lastMessageAt;  // local time; invalid when the server gave none
  int unread = 0;
  QString username;  // of the first other participant; empty without one
  std::int64_t avatarVersion = 0;
  QString presence;  // a presence name; empty without a colleague
  bool selected = false;

  bool operator==(const ChatRow &) const = default;
};

// The colleagues by username lower-cased.
QHash<QString, Colleague> colleaguesByUsername(const QList<Colleague> &people);

QList<ChatRow> chatRows(const QList<ChatConversation> &conversations, const QHash<QString, Colleague> &colleagues,
                        const std::optional<QString> &selected);

// The first conversation of the list with that id.
const ChatConversation *findConversation(const QList<ChatConversation> &conversations, const QString &id);

}  // namespace tavu
