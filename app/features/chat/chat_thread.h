#pragma once
// The rows of one conversation: a day label before the first message of each day, then the
// messages, each knowing whether it is the user's own, where it stands in its run (consecutive
// messages of one sender within five minutes on one day) and whether it is the user's last own
// message; and the texts of the bubbles: the day names, the clock, the sender's colour, the read
// or delivery line under the last own message and the sheet of its readers.

#include "core/api/colleague.h"
#include "core/chat/chat_records.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QTimeZone>

#include <cstdint>
#include <optional>

namespace tavu {

struct ChatThreadRow {
  std::optional<QDate> day;  // a day label; the other fields are unused then
  ChatMessage message;
  bool mine = false;
  bool firstInRun = false;
  bool lastInRun = false;
  bool lastOfMine = false;

  bool operator==(const ChatThreadRow &) const = default;
};

// Messages less than this far apart can share a run.
inline constexpr std::int64_t kRunSeconds = 300;

// The rows of `messages` (oldest first) for the user `me` (compared without case), the days in
// `zone`.
QList<ChatThreadRow> chatThreadRows(const QList<ChatMessage> &messages, const QString &me, const QTimeZone &zone);

// A day label: "Today", "Yesterday", else the day and the short month ("3 Mar", with the year
// when it is not this year's: "3 Mar 2024"); in Persian the Jalali day and month, never a year.
// English texts are source texts, translated where shown.
QString chatDayName(const QDate &day, const QDate &today, bool persian);

// One of six colours for a sender's name in a group, by the sum of the username's UTF-16 units.
QColor senderTint(const QString &username);

// The tick after an own message's time: a single one while nobody has read it, a double one
// after; in the primary colour once every other participant has read it.
enum class ChatTick { None, Single, Double };
struct TickLook {
  ChatTick tick = ChatTick::None;
  bool allRead = false;
  bool operator==(const TickLook &) const = default;
};
TickLook tickLook(const ChatMessage &message, bool mine, const ChatConversation &conversation);

// The line under the user's last own message: the delivery state when it is failed, none or
// pending, else who read it ("Seen", "Seen · 09:05", "Seen by 2/3"); empty when there is none.
// `seenAction`: the line opens the sheet of readers.
struct ChatStatusLine {
  QString text;
  bool seenAction = false;
  bool operator==(const ChatStatusLine &) const = default;
};
ChatStatusLine chatStatusLine(const ChatMessage &message, const ChatConversation &conversation, const QTimeZone &zone);

// The sheet of who read a message: the readers (one per username, first-seen order, later data
// in place) and the other participants who have not, leaving out the sender and the user.
struct SeenPerson {
  QString name;
  QString username;
  std::int64_t avatarVersion = 0;
  std::int64_t at = 0;  // 0: no time shown
  bool operator==(const SeenPerson &) const = default;
};
struct SeenSheet {
  QList<SeenPerson> readers;
  QList<SeenPerson> notSeen;
  bool operator==(const SeenSheet &) const = default;
};
SeenSheet seenSheet(const ChatMessage &message, const ChatConversation &conversation, const QString &me,
                    const QHash<QString, Colleague> &colleagues);

}  // namespace tavu
