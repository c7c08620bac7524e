#pragma once
// The rows of the directory screen: the colleagues in the server's order without the session's
// own extension, narrowed by the search text, each with what its row shows.

#include "core/api/tavu_api.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>

namespace tavu {

// Whether a colleague matches the search text (already trimmed; empty matches everyone): the
// display name contains it regardless of case, or the extension contains it. Persian and
// Arabic-Indic digits count as the ASCII digits on both sides, so "۱۰۰" finds 1003.
bool matchesDirectoryQuery(const Colleague &colleague, const QString &query);

// One colleague's row. presence is the presence name for the avatar's dot, empty while the
// directory is not live; subtitle is translated: "Ext. " and the extension, with " · " and the
// presence line when the directory is live and that line is not empty.
struct DirectoryRow {
  QString extension;
  QString username;
  QString displayName;
  std::int64_t avatarVersion = 0;
  QString presence;
  QString subtitle;
  bool operator==(const DirectoryRow &) const = default;
};

// The rows of `directory` without the colleague on `ownExtension` (none while empty), matching
// `query`; presence lines relative to `now` in `zone`. The user's other lines stay listed.
QList<DirectoryRow> directoryRows(const DirectoryResult &directory, const QString &ownExtension,
                                  const QString &query, const QDateTime &now, const QTimeZone &zone);

}  // namespace tavu
