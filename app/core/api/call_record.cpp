/*
 * Turns one item of the server's call list into a CallRecord, judged against the set of the user's
 * own extensions. fromJson reads the fields in a fixed order. It first settles the direction, then
 * the number to show and any alias prefix, then who answered, and last the plain fields. Any read
 * that meets a wrongly typed value throws, and the whole record fails with it. notConnected and
 * missed later read only the stored fields and never the JSON.
 */
#include "core/api/call_record.h"

#include "core/api/json_read.h"

#include <QRegularExpression>

namespace tavu {
namespace {

// Stored as the number when the chosen number is empty.
const QString kUnknown = QStringLiteral("Unknown");

// Accepts an optional leading plus and then one or more ASCII digits: "+123" and "123" pass,
// "12-3" and "" do not.
bool isDialable(const QString &text) {
  static const QRegularExpression digits(QStringLiteral("^\\+?[0-9]+$"));
  return digits.match(text).hasMatch();
}

// Inbound shows the caller. Otherwise the destination is shown unless it is empty or one of the
// user's own. Failing that, the first entry of numbers that is not own, not the caller and
// dialable is shown, and the caller is the last resort. Example: outbound, destination "101" is
// own, numbers ["101", "205"] gives "205".
QString shownNumber(CallRecordDirection direction, const QString &caller, const QString &destination,
                    const QStringList &numbers, const QSet<QString> &own) {
  if (direction == CallRecordDirection::inbound) return caller;
  if (!destination.isEmpty() && !own.contains(destination)) return destination;
  for (const QString &candidate : numbers)
    if (!own.contains(candidate) && candidate != caller && isDialable(candidate)) return candidate;
  return caller;
}

// Maps an empty text to none, so "" and an absent field read alike.
std::optional<QString> nonEmpty(std::optional<QString> text) {
  if (text && text->isEmpty()) return std::nullopt;
  return text;
}

// The colleague who answered, when the call rang one of the user's extensions and only others
// took it.
std::optional<QString> colleagueWhoAnswered(const Json &json, const QStringList &rung, const QSet<QString> &own) {
  // Entries of answeredBy that are not objects are skipped, not failed on; answeredBy itself must
  // still be a list or absent.
  QList<const Json *> answered;
  if (const Json *list = json::optList(json, "answeredBy"))
    for (const Json &item : *list)
      if (item.is_object()) answered.append(&item);
  if (answered.isEmpty()) return std::nullopt;
  bool rangOwn = false;
  // Only calls that rang at least one of the user's extensions can have been taken by a colleague.
  for (const QString &extension : rung) rangOwn = rangOwn || own.contains(extension);
  if (!rangOwn) return std::nullopt;
  for (const Json *item : answered) {
    const Json *extension = json::find(*item, "extension");
    // If any answerer is one of the user's own extensions, the user answered, so there is no
    // colleague. An answerer without an extension is compared as the text "null".
    if (own.contains(json::textForm(extension ? *extension : Json()))) return std::nullopt;
  }
  // The first answerer whose name is not blank after trimming is taken. If none has a name, an
  // empty text still marks the call as answered by a colleague.
  for (const Json *item : answered) {
    const Json *name = json::find(*item, "name");
    const QString trimmed = name ? json::textForm(*name).trimmed() : QString();
    if (!trimmed.isEmpty()) return trimmed;
  }
  return QString();
}

}  // namespace

// Compared exactly; fromJson stores outcome in upper case, so "busy" from the server matches
// "BUSY". Any other outcome gives none.
std::optional<QString> CallRecord::notConnected() const {
  if (direction == CallRecordDirection::inbound || answered || active) return std::nullopt;
  if (outcome == QLatin1String("BUSY")) return QStringLiteral("busy");
  if (outcome == QLatin1String("NO ANSWER")) return QStringLiteral("noAnswer");
  if (outcome == QLatin1String("FAILED") || outcome == QLatin1String("CONGESTION")) return QStringLiteral("failed");
  return std::nullopt;
}

bool CallRecord::missed() const {
  return direction == CallRecordDirection::inbound && !answered && !active && !answeredBy;
}

CallRecord CallRecord::fromJson(const Json &json, const QSet<QString> &own) {
  json::requireObject(json, "calls item");
  CallRecord record;

  // Lower-cased, so "Inbound" and "INBOUND" count as inbound.
  const QString directionText = json::stringOr(json, "direction").toLower();
  const QString caller = json::stringOr(json, "callerNumber");
  const QString destination = json::stringOr(json, "destinationNumber");

  // An internal leg from someone else to one of the user's own extensions is a call coming in.
  const bool reclassified = directionText != QLatin1String("inbound") && directionText != QLatin1String("outbound") &&
                            own.contains(destination) && !caller.isEmpty() && !own.contains(caller);
  // Example: direction "internal", destination "101" own, caller "205" not own gives inbound. With
  // caller "102" also own, it stays internal.
  if (reclassified || directionText == QLatin1String("inbound"))
    record.direction = CallRecordDirection::inbound;
  else if (directionText == QLatin1String("outbound"))
    record.direction = CallRecordDirection::outbound;
  else
    record.direction = CallRecordDirection::internal;

  // Throws unless numbers is absent or a list of texts.
  const QStringList numbers = json::stringList(json, "numbers");
  QString number = shownNumber(record.direction, caller, destination, numbers, own);
  // Splits a leading '*' or '#' with one to three digits off a national number. For example "#5"
  // followed by a national number gives prefix "#5" and that number. Anything else is kept whole.
  static const QRegularExpression alias(QStringLiteral("^([*#][0-9]{1,3})((0|\\+?98)[1-9][0-9]{9})$"));
  if (const auto match = alias.match(number); match.hasMatch()) {
    record.prefix = match.captured(1);
    number = match.captured(2);
  }
  record.number = number.isEmpty() ? kUnknown : number;

  // originName becomes the name only for a reclassified leg. Otherwise it is still read, so that a
  // value that is not text fails the record all the same.
  if (reclassified) {
    const QString origin = json::stringOr(json, "originName").trimmed();
    if (!origin.isEmpty()) record.name = origin;
  } else {
    json::optString(json, "originName");
  }

  const QStringList rung = json::textFormList(json, "rungExtensions");
  const QStringList dialed = json::textFormList(json, "dialedExtensions");
  // Decided before answered, because a colleague's answer forces answered to false below.
  record.answeredBy = colleagueWhoAnswered(json, rung, own);

  const QString rawOutcome = json::stringOr(json, "outcome");
  // With a colleague's answer, answered stays false; missed() is still false because answeredBy is
  // set.
  if (record.answeredBy) {
    record.answered = false;
  } else {
    const QString disposition = json::stringOr(json, "disposition").toUpper();
    const QString lowerOutcome = rawOutcome.toLower();
    // "ANSWERED" in either field counts, and so does any outcome containing "answer" except "no
    // answer": "answered" yes, "NO ANSWER" no.
    record.answered = disposition == QLatin1String("ANSWERED") ||
                      (lowerOutcome.contains(QLatin1String("answer")) && !lowerOutcome.contains(QLatin1String("no answer")));
  }

  // The first own extension in this order wins: destination, caller, source, rung, then dialed. If
  // none matches, ourExtension stays unset.
  QStringList candidates{destination, caller, json::stringOr(json, "sourceNumber")};
  candidates += rung;
  candidates += dialed;
  for (const QString &candidate : candidates) {
    if (own.contains(candidate)) {
      record.ourExtension = candidate;
      break;
    }
  }

  // The id may be of any JSON type; textForm turns 42 into "42". An absent or null id fails the
  // record.
  const Json *id = json::find(json, "id");
  if (!id) throw JsonTypeError("Expected a value for \"id\", found nothing.");
  record.id = json::textForm(*id);
  // Required; a fractional time is truncated to whole seconds and shown in local time.
  record.startedAt = json::localTime(json::requireSeconds(json, "startedAt"));
  record.duration = json::secondsOr(json, "duration");
  record.active = json::boolOr(json, "active");
  record.outcome = rawOutcome.toUpper();
  record.ourNumber = nonEmpty(json::optString(json, "ourNumber"));
  record.inboundDid = nonEmpty(json::optString(json, "inboundDid"));
  record.recordings = json::stringList(json, "recordings");
  return record;
}

}  // namespace tavu
