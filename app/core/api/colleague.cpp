/*
 * Reads directory entries into Colleague values. One table serves both directions: name() maps a
 * presence to its text, and presenceOf maps an entry's texts back to a presence, refined by the
 * colleague's own status.
 */
#include "core/api/colleague.h"

#include "core/api/json_read.h"

#include <array>
#include <utility>

namespace tavu {
namespace {

// name() and presenceOf() both search this table, so a new Presence needs an entry here.
constexpr std::array<std::pair<Presence, const char *>, 7> kPresenceNames{{
    {Presence::available, "available"},
    {Presence::busy, "busy"},
    {Presence::occupied, "occupied"},
    {Presence::dnd, "dnd"},
    {Presence::ringing, "ringing"},
    {Presence::offline, "offline"},
    {Presence::unknown, "unknown"},
}};

// The text under key when it is one; anything else compares unequal to every name.
std::string textAt(const Json &entry, const char *key) {
  const Json *value = json::find(entry, key);
  return value && value->is_string() ? value->get<std::string>() : std::string();
}

}  // namespace

// A value missing from the table still gives "unknown".
QString name(Presence presence) {
  for (const auto &[value, text] : kPresenceNames)
    if (value == presence) return QString::fromLatin1(text);
  return QStringLiteral("unknown");
}

Presence presenceOf(const Json &entry) {
  const std::string named = textAt(entry, "presence");
  Presence presence = Presence::unknown;
  // Exact, case-sensitive match; an absent or unlisted name leaves unknown.
  for (const auto &[value, text] : kPresenceNames)
    if (named == text) presence = value;
  // An unknown presence ignores status entirely.
  if (presence == Presence::unknown) return presence;
  const std::string status = textAt(entry, "status");
  if (status == "dnd") return Presence::dnd;
  // Status "dnd" wins over any known presence, even offline. Status "busy" keeps busy when already
  // on a call, otherwise it gives occupied: available plus "busy" gives occupied.
  if (status == "busy") return presence == Presence::busy ? Presence::busy : Presence::occupied;
  return presence;
}

Colleague Colleague::fromJson(const Json &json) {
  json::requireObject(json, "people item");
  // The value is not kept, but the entry fails if it is not an integer.
  json::requireInt(json, "extensionId");  // read, not kept
  Colleague colleague;
  colleague.extension = json::requireString(json, "extension");
  colleague.username = json::requireString(json, "username");
  colleague.displayName = json::requireString(json, "displayName");
  colleague.presence = presenceOf(json);
  // Absent or null gives 0 for both.
  colleague.avatarVersion = json::intOr(json, "avatarVersion");
  colleague.lastSeenAt = json::intOr(json, "lastSeenAt");
  return colleague;
}

}  // namespace tavu
