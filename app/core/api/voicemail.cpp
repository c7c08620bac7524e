/*
 * Turns one server voicemail object into a Voicemail. Only id and timestamp go through the require
 * helpers; every other field goes through an "Or" helper, so an absent field takes that helper's
 * fallback. parseListeners reads the optional listenedBy list in server order, checking each item
 * with requireObject before reading its time and name.
 */
#include "core/api/voicemail.h"

#include "core/api/json_read.h"

namespace tavu {

QList<ListenedBy> parseListeners(const Json &json) {
  QList<ListenedBy> out;
  if (const Json *list = json::optList(json, "listenedBy")) {
    for (const Json &item : *list) {
      json::requireObject(item, "listenedBy item");
      out.append(ListenedBy{json::localTime(json::secondsOr(item, "at")), json::stringOr(item, "name")});
    }
  }
  return out;
}

Voicemail Voicemail::fromJson(const Json &json) {
  json::requireObject(json, "voicemails item");
  Voicemail voicemail;
  voicemail.id = json::requireString(json, "id");
  voicemail.callerNumber = json::stringOr(json, "callerNumber");
  voicemail.callerName = json::stringOr(json, "callerName");
  // Unlike duration and the listeners' times, the timestamp is read with requireSeconds, so a
  // missing one is not quietly given a fallback.
  voicemail.receivedAt = json::localTime(json::requireSeconds(json, "timestamp"));
  voicemail.duration = json::secondsOr(json, "duration");
  const Json *status = json::find(json, "status");
  // Only the exact string "new" sets isNew; a missing status, any other string or a non-string
  // value all leave it false.
  voicemail.isNew = status && status->is_string() && status->get<std::string>() == "new";
  voicemail.mailboxName = json::stringOr(json, "mailboxName");
  voicemail.mailbox = json::stringOr(json, "mailbox");
  voicemail.callId = json::stringOr(json, "callId");
  voicemail.internal = json::boolOr(json, "internal");
  voicemail.callerLabel = json::stringOr(json, "callerLabel");
  voicemail.listenedBy = parseListeners(json);
  return voicemail;
}

}  // namespace tavu
