/*
 * Turns a conversation's messages into the rows and texts the thread shows. chatThreadRows walks
 * the messages oldest first. It inserts a day row whenever the calendar day in the given zone
 * changes, and it marks each message's place in its run by comparing it with its neighbours. The
 * other functions each derive one label, colour, tick, status line or reader sheet, comparing
 * usernames without case.
 */
#include "features/chat/chat_thread.h"

#include "core/call_ui/time_format.h"
#include "core/l10n/jalali.h"
#include "core/l10n/translation.h"

#include <array>

namespace tavu {
namespace {

QDate dayOf(std::int64_t seconds, const QTimeZone &zone) {
  return QDateTime::fromSecsSinceEpoch(seconds, zone).date();
}

// Neighbours share a run only when sender, direction and day match and they are under kRunSeconds
// apart: 299 seconds apart share one, 300 do not.
bool sameRun(const ChatMessage &a, const ChatMessage &b, const QTimeZone &zone) {
  return a.sender == b.sender && a.inbound == b.inbound && dayOf(a.createdAt, zone) == dayOf(b.createdAt, zone) &&
         std::abs(a.createdAt - b.createdAt) < kRunSeconds;
}

bool sameUser(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

}  // namespace

QList<ChatThreadRow> chatThreadRows(const QList<ChatMessage> &messages, const QString &me, const QTimeZone &zone) {
  // The loop overwrites, so the user's last message in list order wins; it stays -1 when the user
  // sent none.
  std::int64_t lastOfMine = -1;
  for (const ChatMessage &message : messages)
    if (sameUser(message.sender, me)) lastOfMine = message.id;

  QList<ChatThreadRow> rows;
  rows.reserve(messages.size() * 2);
  for (qsizetype i = 0; i < messages.size(); ++i) {
    const ChatMessage &m = messages[i];
    const ChatMessage *p = i > 0 ? &messages[i - 1] : nullptr;
    const ChatMessage *q = i + 1 < messages.size() ? &messages[i + 1] : nullptr;
    const QDate day = dayOf(m.createdAt, zone);
    // A day row goes before the first message and before each message whose day differs from the
    // previous one; its message and flags stay default.
    if (!p || dayOf(p->createdAt, zone) != day) rows.append(ChatThreadRow{day, {}, false, false, false, false});
    // A message between two of other runs is both firstInRun and lastInRun.
    rows.append(ChatThreadRow{std::nullopt, m, sameUser(m.sender, me), !p || !sameRun(*p, m, zone),
                              !q || !sameRun(m, *q, zone), m.id == lastOfMine});
  }
  return rows;
}

QString chatDayName(const QDate &day, const QDate &today, bool persian) {
  // A future day gives a negative count and falls through to the date form.
  const qint64 days = day.daysTo(today);
  if (days == 0) return QStringLiteral("Today");
  if (days == 1) return QStringLiteral("Yesterday");
  if (persian) {
    const JalaliDate jalali = toJalali(day);
    return QString::number(jalali.day) + u' ' + jalaliMonths().at(jalali.month - 1);
  }
  static const std::array<const char *, 12> months{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  QString name = QString::number(day.day()) + u' ' + QLatin1String(months[day.month() - 1]);
  // A year is added only when the calendar year differs, even for a day a few days back across New
  // Year.
  if (day.year() != today.year()) name += u' ' + QString::number(day.year());
  return name;
}

QColor senderTint(const QString &username) {
  static const std::array<QColor, 6> tints{QColor(0x6E8BFF), QColor(0x4FC3B5), QColor(0xE08A6B),
                                           QColor(0xB685F2), QColor(0x6FB6E8), QColor(0xD9A441)};
  // The sum ignores letter order, so "ab" and "ba" share a tint: 97+98=195, and 195 % 6 = 3 picks
  // the fourth.
  unsigned sum = 0;
  for (const QChar unit : username) sum += unit.unicode();
  return tints[sum % tints.size()];
}

TickLook tickLook(const ChatMessage &message, bool mine, const ChatConversation &conversation) {
  if (!mine) return {};
  // allRead needs at least as many seenBy entries as listed participants, and it is false when the
  // list is empty.
  const qsizetype others = conversation.participants.size();
  return {message.seenBy.isEmpty() ? ChatTick::Single : ChatTick::Double,
          others > 0 && message.seenBy.size() >= others};
}

ChatStatusLine chatStatusLine(const ChatMessage &message, const ChatConversation &conversation, const QTimeZone &zone) {
  // Delivery states come before reads, so a failed message shows its failure even when seenBy has
  // entries.
  if (message.delivery == QLatin1String("failed")) return {QStringLiteral("Not delivered"), false};
  if (message.delivery == QLatin1String("none")) return {QStringLiteral("Not sent: no webhook"), false};
  if (message.delivery == QLatin1String("pending")) return {QStringLiteral("Sending…"), false};
  if (message.seenBy.isEmpty()) return {};
  const qsizetype others = conversation.participants.size();
  // With more than one participant outside a direct chat, a count is shown: two readers of three
  // gives "Seen by 2/3".
  if (!conversation.direct && others > 1)
    // Translated in pieces, so the line is already in the language it shows in.
    return {tavu::tr(QStringLiteral("Seen by")) + QLatin1Char(' ') +
                localizeDigits(QStringLiteral("%1/%2").arg(message.seenBy.size()).arg(others), currentLanguage()),
            true};
  // Only the first reader's time is used; a time below 1 shows plain "Seen".
  const std::int64_t at = message.seenBy.first().at;
  if (at < 1) return {QStringLiteral("Seen"), true};
  return {QStringLiteral("Seen · ") + formatClock(QDateTime::fromSecsSinceEpoch(at, zone), zone), true};
}

SeenSheet seenSheet(const ChatMessage &message, const ChatConversation &conversation, const QString &me,
                    const QHash<QString, Colleague> &colleagues) {
  const auto versionOf = [&](const QString &username) {
    const auto found = colleagues.constFind(username.toLower());
    return found == colleagues.constEnd() ? std::int64_t(0) : found->avatarVersion;
  };
  SeenSheet sheet;
  QHash<QString, qsizetype> at;  // username lower-cased → its place among the readers
  for (const SeenBy &reader : message.seenBy) {
    const SeenPerson person{reader.name, reader.username, versionOf(reader.username), reader.at};
    const QString key = reader.username.toLower();
    // A repeated reader overwrites its first entry in place, keeping first-seen order with the
    // latest data.
    if (const auto found = at.constFind(key); found != at.constEnd()) {
      sheet.readers[*found] = person;
    } else {
      at.insert(key, sheet.readers.size());
      sheet.readers.append(person);
    }
  }
  // Not-seen people keep conversation order and have time 0, so no time is shown.
  for (const ChatParticipant &participant : conversation.participants) {
    if (at.contains(participant.username.toLower()) || sameUser(participant.username, message.sender) ||
        sameUser(participant.username, me))
      continue;
    sheet.notSeen.append(SeenPerson{participant.name, participant.username, versionOf(participant.username), 0});
  }
  return sheet;
}

}  // namespace tavu
