#pragma once
// One colleague of the directory with a live presence.

#include "core/api/json.h"

#include <QString>

#include <cstdint>

namespace tavu {

// busy: on a call; occupied: busy by the colleague's own status.
enum class Presence { available, busy, occupied, dnd, ringing, offline, unknown };

QString name(Presence presence);

struct Colleague {
  QString extension;
  QString username;
  QString displayName;
  Presence presence = Presence::unknown;
  std::int64_t avatarVersion = 0;
  std::int64_t lastSeenAt = 0;  // seconds; 0 when the server sends none

  static Colleague fromJson(const Json &json);

  bool operator==(const Colleague &) const = default;
};

// The presence of a directory entry from its "presence" name and its own "status".
Presence presenceOf(const Json &entry);

}  // namespace tavu
