/*
 * Builds the directory screen's rows. Each colleague is checked against the search text, with
 * Persian and Arabic-Indic digits read as ASCII, and becomes a row with its subtitle and presence
 * name.
 */
#include "features/directory/directory_rows.h"

#include "core/call_ui/presence_look.h"
#include "core/l10n/translation.h"
#include "core/l10n/ui_text.h"

namespace tavu {

bool matchesDirectoryQuery(const Colleague &colleague, const QString &query) {
  if (query.isEmpty()) return true;
  // The needle is lowered once. The extension is compared without lowering, since it is matched as
  // digits.
  const QString needle = toLatinDigits(query).toLower();
  return toLatinDigits(colleague.displayName).toLower().contains(needle) ||
         toLatinDigits(colleague.extension).contains(needle);
}

QList<DirectoryRow> directoryRows(const DirectoryResult &directory, const QString &ownExtension,
                                  const QString &query, const QDateTime &now, const QTimeZone &zone) {
  QList<DirectoryRow> rows;
  for (const Colleague &colleague : directory.people) {
    // Only an exact extension match is dropped, so an empty own extension drops nobody and the
    // user's other lines stay.
    const bool own = !ownExtension.isEmpty() && colleague.extension == ownExtension;
    if (own || !matchesDirectoryQuery(colleague, query)) continue;
    QString subtitle = tavu::tr(tavu::uiText(QStringLiteral("Ext. ")) + colleague.extension);
    // When the directory is not live, both the presence text and the presence name are empty, so
    // the subtitle is the extension alone.
    const QString presence = directory.live ? presenceText(colleague, now, zone) : QString();
    if (!presence.isEmpty()) subtitle += textJoiner() + presence;
    rows.append({colleague.extension, colleague.username, colleague.displayName, colleague.avatarVersion,
                 directory.live ? name(colleague.presence) : QString(), subtitle});
  }
  return rows;
}

}  // namespace tavu
