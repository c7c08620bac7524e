/*
 * Builds what each row of the call history shows. recentRows walks the history items and makes one
 * row per day heading, single call or run. A run's row takes its fields from the newest call and
 * adds a RunCall for every call in it. The direction icon, summary line, voicemail match and shown
 * name are computed per call; RecentsContext supplies the names, profile, voicemails, expanded run
 * keys and time zone.
 */
#include "features/recents/recent_rows.h"

#include "core/call_ui/time_format.h"
#include "core/session/sender_for.h"

namespace tavu {
namespace {

const QString kSeparator = QStringLiteral(" \u00B7 ");

// Keeping only the last nine digits lets the national and international forms of one number
// compare equal; shorter numbers are used whole.
QString lastNineDigits(const QString &number) {
  const QString digits = CallerId::digits(number);
  return digits.size() > 9 ? digits.right(9) : digits;
}

// A call shows an alias only when it has a non-empty prefix. The alias is the caller ID number
// senderFor resolves for that prefix, else the raw prefix. The inbound DID is not passed here.
QString aliasLabel(const CallRecord &call, const PhoneProfile *profile) {
  if (!call.prefix || call.prefix->isEmpty()) return {};
  const auto sender = senderFor(profile, call.ourExtension, call.prefix, std::nullopt);
  return sender && sender->callerId ? sender->callerId->number : *call.prefix;
}

QString clock(const CallRecord &call, const RecentsContext &context) { return formatClock(call.startedAt, context.zone); }

bool leftVoicemail(const CallRecord &call, const RecentsContext &context) {
  return voicemailOfCall(call, context.voicemails) != nullptr;
}

RunCall runCall(const CallRecord &call, const RecentsContext &context) {
  return {call.id, directionIcon(call), clock(call, context), callSummary(call), call.missed(),
          leftVoicemail(call, context)};
}

// The fields shared by single-call rows and run rows. context.names is dereferenced, so the
// context must carry names.
RecentRow rowOf(const CallRecord &first, const RecentsContext &context) {
  RecentRow row;
  row.recordId = first.id;
  row.name = shownName(first, *context.names);
  row.number = first.number;
  row.alias = aliasLabel(first, context.profile);
  // A number counts as an extension when it is a colleague's extension or when the call was
  // internal.
  if (context.colleagueExtensions.contains(first.number) || first.direction == CallRecordDirection::internal)
    row.extension = QStringLiteral("Ext. ") + first.number;
  row.time = clock(first, context);
  return row;
}

}  // namespace

// A call that did not connect takes precedence over a missed one; only those not-connected icons
// are drawn small.
DirectionIcon directionIcon(const CallRecord &call) {
  if (const auto failed = call.notConnected()) {
    if (*failed == QLatin1String("busy")) return {QStringLiteral("icons/phone-disabled.svg"), true};
    if (*failed == QLatin1String("noAnswer")) return {QStringLiteral("icons/phone-missed.svg"), true};
    return {QStringLiteral("icons/error-outline.svg"), true};
  }
  if (call.missed()) return {QStringLiteral("icons/call-missed.svg"), false};
  switch (call.direction) {
    case CallRecordDirection::inbound: return {QStringLiteral("icons/call-received.svg"), false};
    case CallRecordDirection::outbound: return {QStringLiteral("icons/call-made.svg"), false};
    case CallRecordDirection::internal: return {QStringLiteral("icons/swap-calls.svg"), false};
  }
  return {};
}

// Exactly one state is chosen, by the first match in this order, so an active call reads "In
// progress" even when it would also count as missed.
QString callSummary(const CallRecord &call) {
  QStringList parts;
  const auto failed = call.notConnected();
  if (call.active) parts.append(QStringLiteral("In progress"));
  else if (call.missed()) parts.append(QStringLiteral("Missed"));
  else if (call.answeredBy)
    parts.append(call.answeredBy->isEmpty() ? QStringLiteral("Answered by a colleague")
                                            : QStringLiteral("Answered by ") + *call.answeredBy);
  else if (failed == QLatin1String("busy")) parts.append(QStringLiteral("Busy"));
  else if (failed == QLatin1String("noAnswer")) parts.append(QStringLiteral("No answer"));
  else if (failed) parts.append(QStringLiteral("Call failed"));
  else if (call.direction == CallRecordDirection::inbound) parts.append(QStringLiteral("Incoming"));
  else if (call.direction == CallRecordDirection::outbound) parts.append(QStringLiteral("Outgoing"));
  else parts.append(QStringLiteral("Internal"));
  // The duration is added only for a finished call that was neither missed nor answered by someone
  // else and that lasted more than zero seconds.
  if (!call.active && !call.missed() && !call.answeredBy && call.duration > 0)
    parts.append(formatDurationWords(std::chrono::seconds(call.duration)));
  if (!call.recordings.isEmpty()) parts.append(QStringLiteral("Recorded"));
  return parts.join(kSeparator);
}

const Voicemail *voicemailOfCall(const CallRecord &call, const QList<Voicemail> &voicemails) {
  // Only inbound calls can leave a voicemail.
  if (call.direction != CallRecordDirection::inbound) return nullptr;
  for (const Voicemail &voicemail : voicemails)
    if (!voicemail.callId.isEmpty() && voicemail.callId == call.id) return &voicemail;
  const QString digits = lastNineDigits(call.number);
  // With no digits there is nothing to match by number, so no guess is made.
  if (digits.isEmpty()) return nullptr;
  // Example: a call starting at 10:00:00 that lasted 60 s accepts voicemails received from
  // 09:59:50 to 10:04:00.
  const QDateTime from = call.startedAt.addSecs(-10);
  const QDateTime to = call.startedAt.addSecs(call.duration + 180);
  for (const Voicemail &voicemail : voicemails) {
    // Voicemails that carry a call id are skipped here, so one linked to another call is never
    // claimed by time.
    if (!voicemail.callId.isEmpty() || lastNineDigits(voicemail.callerNumber) != digits) continue;
    if (voicemail.receivedAt >= from && voicemail.receivedAt <= to) return &voicemail;
  }
  return nullptr;
}

QString shownName(const CallRecord &call, const ContactNames &names) {
  // The names map wins even over a non-empty name on the record.
  if (const auto name = names.value(call.number)) return *name;
  if (call.name && !call.name->isEmpty()) return *call.name;
  return call.number;
}

QList<RecentRow> recentRows(const QList<HistoryItem> &items, const RecentsContext &context) {
  QList<RecentRow> rows;
  rows.reserve(items.size());
  for (const HistoryItem &item : items) {
    if (const auto *heading = std::get_if<DayHeading>(&item)) {
      RecentRow row;
      row.kind = RecentRow::Kind::Heading;
      row.key = heading->text;
      rows.append(row);
    } else if (const auto *call = std::get_if<CallRecord>(&item)) {
      RecentRow row = rowOf(*call, context);
      row.kind = RecentRow::Kind::Call;
      row.key = call->id;
      row.missed = call->missed();
      row.icon = directionIcon(*call);
      row.summary = callSummary(*call);
      row.hasVoicemail = leftVoicemail(*call, context);
      rows.append(row);
    } else {
      const CallGroup &group = std::get<CallGroup>(item);
      RecentRow row = rowOf(group.latest(), context);
      row.kind = RecentRow::Kind::Run;
      row.key = group.key();
      row.count = int(group.calls.size());
      int missed = 0;
      for (const CallRecord &c : group.calls) missed += c.missed() ? 1 : 0;
      // A run counts as missed only when every one of its calls was missed. Example: 3 calls with
      // 2 missed give "3 calls · 2 missed" and missed false.
      row.missed = missed == row.count;
      row.summary = QString::number(row.count) + QStringLiteral(" calls");
      if (missed > 0) row.summary += kSeparator + QString::number(missed) + QStringLiteral(" missed");
      // Runs are expanded by key. The key includes the call count, so a call that joins a run
      // closes it.
      row.expanded = context.expandedRuns.contains(row.key);
      for (const CallRecord &c : group.calls) row.runCalls.append(runCall(c, context));
      rows.append(row);
    }
  }
  return rows;
}

}  // namespace tavu
