/*
 * Builds the chat list's rows from the conversations, a colleague lookup keyed by lower-cased
 * username, and the selected id. A direct conversation takes its avatar version and presence from
 * the colleague of its first participant, and findConversation searches the list by id.
 */
#include "features/chat/chat_rows.h"

#include "core/api/json_read.h"

namespace tavu {

QHash<QString, Colleague> colleaguesByUsername(const QList<Colleague> &people) {
  QHash<QString, Colleague> out;
  // Lower-cased keys make lookups ignore case; a later colleague whose username lowers to the same
  // key replaces the earlier one.
  for (const Colleague &colleague : people) out.insert(colleague.username.toLower(), colleague);
  return out;
}

QList<ChatRow> chatRows(const QList<ChatConversation> &conversations, const QHash<QString, Colleague> &colleagues,
                        const std::optional<QString> &selected) {
  QList<ChatRow> rows;
  rows.reserve(conversations.size());
  for (const ChatConversation &conversation : conversations) {
    ChatRow row;
    row.id = conversation.id;
    row.title = conversation.title;
    row.preview = conversation.preview;
    // A zero or negative timestamp leaves lastMessageAt invalid, which the hasTime role reports as
    // false.
    if (conversation.lastMessageAt > 0) row.lastMessageAt = json::localTime(conversation.lastMessageAt);
    row.unread = conversation.unread;
    if (!conversation.participants.isEmpty()) row.username = conversation.participants.first().username;
    // Group conversations and rows without a username skip the lookup, keeping avatar version 0
    // and an empty presence.
    const auto colleague = conversation.direct && !row.username.isEmpty() ? colleagues.constFind(row.username.toLower())
                                                                          : colleagues.constEnd();
    if (colleague != colleagues.constEnd()) {
      row.avatarVersion = colleague->avatarVersion;
      row.presence = name(colleague->presence);
    }
    // With no selection the optional never equals an id, so no row is selected.
    row.selected = selected == conversation.id;
    rows.append(row);
  }
  return rows;
}

const ChatConversation *findConversation(const QList<ChatConversation> &conversations, const QString &id) {
  for (const ChatConversation &conversation : conversations)
    if (conversation.id == id) return &conversation;
  return nullptr;
}

}  // namespace tavu
