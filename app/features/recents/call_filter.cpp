/*
 * Decides which calls of the history the recents list shows, and lists the user's own numbers to
 * filter by. numberChoices turns the profile's lines into choices, and callOnNumber matches one
 * call against one choice. filterCalls applies the number choice first, then the kind of call,
 * then the search text, and keeps the calls' order. numberKey is the shared comparison key for
 * numbers, which call_group uses to find repeated calls.
 */
#include "features/recents/call_filter.h"

#include "core/l10n/translation.h"
#include "core/session/sender_for.h"

#include <QSet>

namespace tavu {

// The switch names every enumerator, so the empty return after it is reached only by a value
// outside the enum.
QString callFilterLabel(CallFilter filter) {
  switch (filter) {
    case CallFilter::all: return QStringLiteral("All");
    case CallFilter::missed: return QStringLiteral("Missed");
    case CallFilter::incoming: return QStringLiteral("Incoming");
    case CallFilter::outgoing: return QStringLiteral("Outgoing");
    case CallFilter::recorded: return QStringLiteral("Recorded");
  }
  return {};
}

QString NumberChoice::key() const { return QString::number(lineId) + QLatin1Char('|') + number.value_or(QString()); }

QList<NumberChoice> numberChoices(const PhoneProfile *profile) {
  QList<NumberChoice> choices;
  if (!profile) return choices;
  // Numbers already listed, across all lines. They are compared as raw strings, so one number
  // written in two formats is listed twice.
  QSet<QString> given;
  for (const PhoneLine &line : profile->lines) {
    if (line.callerIds.isEmpty()) {
      choices.append({line.id, std::nullopt, line.shown()});
      continue;
    }
    for (const CallerId &id : line.callerIds) {
      if (given.contains(id.number)) continue;
      given.insert(id.number);
      choices.append({line.id, id.number, id.number});
    }
  }
  return choices;
}

bool callOnNumber(const CallRecord &call, const PhoneProfile *profile, const NumberChoice &choice) {
  // When both sides carry a number, only their digits are compared, so formatting differences do
  // not matter.
  if (call.ourNumber && choice.number) return CallerId::digits(*call.ourNumber) == CallerId::digits(*choice.number);
  const auto sender = senderFor(profile, call.ourExtension, call.prefix, call.inboundDid);
  if (!sender) return false;
  // The sender has a caller ID, so the choice must carry exactly that number string; a line-only
  // choice never matches here.
  if (sender->callerId) return choice.number && sender->callerId->number == *choice.number;
  // A line-only choice matches any call whose sender is on that line.
  if (!choice.number) return choice.lineId == sender->lineId;
  // The choice has a number but the sender has no caller ID: the choice matches only if it is the
  // first caller ID of the sender's line. A line that is not found gives false.
  for (const PhoneLine &line : profile->lines) {
    if (line.id != sender->lineId) continue;
    return !line.callerIds.isEmpty() && line.callerIds.first().number == *choice.number;
  }
  return false;
}

// Worked examples: "09121234567" loses its leading zero and "989121234567" (12 digits) loses its
// 98; both give "9121234567". A number starting with '*', a service code, is returned unchanged.
QString numberKey(const QString &number) {
  if (number.startsWith(QLatin1Char('*'))) return number;
  QString digits = CallerId::digits(number);
  if (digits.startsWith(QLatin1String("0098"))) digits.remove(0, 4);
  else if (digits.startsWith(QLatin1String("98")) && digits.size() > 10) digits.remove(0, 2);
  qsizetype zeros = 0;
  while (zeros < digits.size() && digits[zeros] == QLatin1Char('0')) ++zeros;
  return digits.mid(zeros);
}

namespace {

// The kind-of-call test; "missed" and "recorded" are independent of direction.
bool passesFilter(const CallRecord &call, CallFilter filter) {
  switch (filter) {
    case CallFilter::all: return true;
    case CallFilter::missed: return call.missed();
    case CallFilter::incoming: return call.direction == CallRecordDirection::inbound;
    case CallFilter::outgoing: return call.direction == CallRecordDirection::outbound;
    case CallFilter::recorded: return !call.recordings.isEmpty();
  }
  return false;
}

}  // namespace

QList<CallRecord> filterCalls(const QList<CallRecord> &calls, CallFilter filter, const ContactNames &names,
                              const NumberChoice *choice, const PhoneProfile *profile, const QString &query) {
  // qd holds only the query's digits, so a query like "0912-123" still matches the stored digits.
  const QString q = toLatinDigits(query).trimmed().toLower();
  const QString qd = CallerId::digits(q);
  QList<CallRecord> kept;
  for (const CallRecord &call : calls) {
    if (choice && !callOnNumber(call, profile, *choice)) continue;
    if (!passesFilter(call, filter)) continue;
    if (!q.isEmpty()) {
      // The contact name wins over the name carried by the record; a call with neither has an
      // empty name and can match only on its number.
      const QString name = names.value(call.number).value_or(call.name.value_or(QString()));
      // A call passes on its name, on the digits of its number (only when the query has digits),
      // or on its raw number text.
      const bool found = name.toLower().contains(q) ||
                         (!qd.isEmpty() && CallerId::digits(call.number).contains(qd)) ||
                         call.number.toLower().contains(q);
      if (!found) continue;
    }
    kept.append(call);
  }
  return kept;
}

}  // namespace tavu
