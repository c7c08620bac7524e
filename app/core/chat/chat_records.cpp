#include "core/chat/chat_records.h"

#include "core/api/json_read.h"

namespace tavu {
namespace {

// Arabic comma and a blank: the names of an untitled conversation read right in both languages.
const QString kNameSeparator = QStringLiteral("\u060C ");

const Json &requireListValue(const Json &value, const char *what) {
  if (!value.is_array()) throw JsonTypeError(std::string(what) + " is not a list");
  return value;
}

}  // namespace

ChatConversation ChatConversation::fromJson(const Json &json, const QString &me) {
  json::requireObject(json, "conversations item");
  ChatConversation conversation;
  const QString meFolded = me.toLower();
  QStringList names;
  for (const Json &item : json::requireList(json, "participants")) {
    json::requireObject(item, "participants item");
    const QString username = json::requireString(item, "username");
    if (username.toLower() == meFolded) continue;
    const QString name = json::stringOr(item, "name", username);
    conversation.participants.append(ChatParticipant{name, username});
    names.append(name);
  }
  conversation.title = json::stringOr(json, "title");
  if (conversation.title.isEmpty()) conversation.title = names.join(kNameSeparator);
  conversation.id = json::requireString(json, "id");
  conversation.unread = int(json::intOr(json, "unread"));
  if (const Json *last = json::optObject(json, "last")) conversation.preview = json::stringOr(*last, "body");
  conversation.lastMessageAt = json::intOr(json, "lastMessageAt");
  conversation.direct = json::stringOr(json, "kind") == QLatin1String("direct");
  return conversation;
}

ChatMessage ChatMessage::fromJson(const Json &json) {
  json::requireObject(json, "messages item");
  ChatMessage message;
  message.id = json::requireInt(json, "id");
  message.sender = json::requireString(json, "sender");
  message.senderName = json::stringOr(json, "senderName");
  message.body = json::stringOr(json, "body");
  message.createdAt = json::intOr(json, "createdAt");
  message.delivery = json::stringOr(json, "delivery");
  message.inbound = json::stringOr(json, "kind") == QLatin1String("inbound");
  if (const Json *seen = json::optList(json, "seenBy")) {
    for (const Json &item : *seen) {
      json::requireObject(item, "seenBy item");
      const QString username = json::requireString(item, "username");
      message.seenBy.append(SeenBy{username, json::stringOr(item, "name", username), json::intOr(item, "at")});
    }
  }
  return message;
}

QList<ChatConversation> conversationsFromJson(const Json &list, const QString &me) {
  QList<ChatConversation> out;
  // One conversation that cannot be read fails the whole list: the screen says chat is not
  // available instead of silently showing fewer conversations.
  for (const Json &item : requireListValue(list, "conversations")) out.append(ChatConversation::fromJson(item, me));
  return out;
}

QList<ChatMessage> messagesFromJson(const Json &list) {
  QList<ChatMessage> out;
  for (const Json &item : requireListValue(list, "messages")) out.append(ChatMessage::fromJson(item));
  return out;
}

}  // namespace tavu
