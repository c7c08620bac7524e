#pragma once
// The records of chat with colleagues: a conversation as the list shows it, a message and its
// readers, with their JSON readers. Times are whole seconds since the Unix epoch, 0 when the
// server gave none.

#include "core/api/json.h"

#include <QList>
#include <QString>

#include <cstdint>

namespace tavu {

struct ChatParticipant {
  QString name;
  QString username;

  bool operator==(const ChatParticipant &) const = default;
};

struct ChatConversation {
  QString id;
  // The server's title or, when that is empty, the other participants' names joined.
  QString title;
  int unread = 0;
  QString preview;  // the body of the last message
  std::int64_t lastMessageAt = 0;
  // The other participants in the server's order; the signed-in user is never among them.
  QList<ChatParticipant> participants;
  bool direct = false;

  // One element of the server's "conversations" list; `me` is the signed-in username (empty when
  // there is none). A missing id, participant list or participant username, or a value of the
  // wrong type, is a JsonTypeError; null reads as absent.
  static ChatConversation fromJson(const Json &json, const QString &me);

  bool operator==(const ChatConversation &) const = default;
};

struct SeenBy {
  QString username;
  QString name;  // the username when the server gave none
  std::int64_t at = 0;

  bool operator==(const SeenBy &) const = default;
};

struct ChatMessage {
  std::int64_t id = 0;
  QString sender;  // username
  QString senderName;
  QString body;
  std::int64_t createdAt = 0;
  // As the server reports it: "failed", "none" and "pending" mean what they say, anything else
  // means delivered.
  QString delivery;
  bool inbound = false;
  QList<SeenBy> seenBy;

  static ChatMessage fromJson(const Json &json);

  bool operator==(const ChatMessage &) const = default;
};

// The conversations of a "conversations" list in the server's order. One that cannot be read is
// left out (and logged), so the others still show. A value that is no list is a JsonTypeError.
QList<ChatConversation> conversationsFromJson(const Json &list, const QString &me);
// The messages of a "messages" list in the server's order (oldest first).
QList<ChatMessage> messagesFromJson(const Json &list);

}  // namespace tavu
