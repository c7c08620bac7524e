/*
 * Reads the server's mailbox objects into MailboxGreetings and builds the clip id under which each
 * greeting is cached and played. fromJson reads texts through the json helpers and the four
 * greeting flags through flag, which walks greetings, then kind, then key. readMailboxGreetings
 * maps each array item through fromJson.
 */
#include "features/settings/mailbox_greetings.h"

#include "core/api/json_read.h"

#include <QUrl>

namespace tavu {
namespace {

// Any missing level, non-object level or non-boolean value gives false; for example
// {"greetings":{"busy":{"recorded":"yes"}}} reads as not recorded.
bool flag(const Json &json, const char *kind, const char *key) {
  const auto greetings = json.find("greetings");
  if (greetings == json.end() || !greetings->is_object()) return false;
  const auto entry = greetings->find(kind);
  if (entry == greetings->end() || !entry->is_object()) return false;
  const auto value = entry->find(key);
  return value != entry->end() && value->is_boolean() && value->get<bool>();
}

// "-" and "%" encoded, so that the parts cannot run into each other.
QString part(const QString &text) { return QString::fromLatin1(QUrl::toPercentEncoding(text, {}, "-")); }

}  // namespace

bool MailboxGreetings::recorded(const QString &kind) const {
  return kind == QLatin1String("busy") ? busyRecorded : unavailableRecorded;
}

bool MailboxGreetings::playable(const QString &kind) const {
  return kind == QLatin1String("busy") ? busyPlayable : unavailablePlayable;
}

MailboxGreetings MailboxGreetings::fromJson(const Json &json) {
  json::requireObject(json, "mailbox");
  MailboxGreetings box;
  box.mailbox = json::stringOr(json, "mailbox");
  box.context = json::stringOr(json, "context", QStringLiteral("default"));
  box.name = json::stringOr(json, "name");
  box.unavailableRecorded = flag(json, "unavailable", "recorded");
  box.busyRecorded = flag(json, "busy", "recorded");
  box.extension = json::stringOr(json, "extension");
  box.unavailablePlayable = flag(json, "unavailable", "playable");
  box.busyPlayable = flag(json, "busy", "playable");
  return box;
}

// Anything other than an array gives an empty list, while an item that fromJson rejects fails the
// whole read.
QList<MailboxGreetings> readMailboxGreetings(const Json &list) {
  QList<MailboxGreetings> boxes;
  if (!list.is_array()) return boxes;
  for (const Json &item : list) boxes.append(MailboxGreetings::fromJson(item));
  return boxes;
}

// Example: context "default", mailbox "1-2" and kind "busy" give "greeting-default-1%2D2-busy";
// the encoded "-" keeps the literal separators unambiguous.
QString greetingClipId(const MailboxGreetings &box, const QString &kind) {
  return QStringLiteral("greeting-") + part(box.context) + QLatin1Char('-') + part(box.mailbox) + QLatin1Char('-') + kind;
}

}  // namespace tavu
