#pragma once
// What a person's avatar shows without a photo: a colour chosen from the name, the initials or
// a person icon; and whose photo it shows.

#include "core/api/colleague.h"

#include <QColor>
#include <QList>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace tavu {

// The six avatar colours, in the order the hash picks them.
const std::array<QColor, 6> &avatarColors();

// The name's hash over its UTF-16 code units (one-at-a-time mixing, low 30 bits, never 0), so the
// same name always gets the same colour.
std::uint32_t avatarHash(const QString &name);
QColor avatarColor(const QString &name);

// A number rather than a name: the trimmed name begins with a digit, "+", "*" or "#".
bool avatarShowsIcon(const QString &name);
// "?" without a word; the first user-perceived character of a single word; else that of the first
// and of the last word; upper-cased.
QString avatarInitials(const QString &name);

struct PhotoOwner {
  QString username;
  std::int64_t avatarVersion = 0;
  friend bool operator==(const PhotoOwner &, const PhotoOwner &) = default;
};

// Whose photo to show: the given user when a user and a version are given; else the first colleague of
// `directory` with that extension and a photo; none otherwise (also without a directory yet).
std::optional<PhotoOwner> photoOwner(const QString &username, std::int64_t avatarVersion, const QString &extension,
                                     const QList<Colleague> *directory);

}  // namespace tavu
