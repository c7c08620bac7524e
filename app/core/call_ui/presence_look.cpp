/*
 * Maps presence names to the Presence enum and turns a presence into a dot colour and a translated
 * status line. For an offline colleague, that line is built from lastSeenAt, using formatWhen
 * against the given now and zone.
 */
#include "core/call_ui/presence_look.h"

#include "core/call_ui/time_format.h"
#include "core/l10n/translation.h"

namespace tavu {
namespace {

// English; translated by the caller. Offline has its own line.
QString presenceLabel(Presence presence) {
  switch (presence) {
    case Presence::available: return QStringLiteral("Available");
    case Presence::busy: return QStringLiteral("On a call");
    case Presence::occupied: return QStringLiteral("Busy");
    case Presence::dnd: return QStringLiteral("Do not disturb");
    case Presence::ringing: return QStringLiteral("Ringing");
    // Offline and unknown have no label here: presenceText handles offline on its own, so only
    // unknown ever comes back empty.
    case Presence::offline:
    case Presence::unknown: break;
  }
  return {};
}

}  // namespace

Presence presenceNamed(const QString &text) {
  // The list covers every state except unknown, so any text that matches none of these names falls
  // back to unknown.
  for (Presence presence : {Presence::available, Presence::busy, Presence::occupied, Presence::dnd, Presence::ringing,
                            Presence::offline}) {
    if (text == name(presence)) return presence;
  }
  return Presence::unknown;
}

QColor presenceColor(Presence presence) {
  switch (presence) {
    case Presence::available: return QColor(0xFF13804A);
    case Presence::busy:
    case Presence::dnd: return QColor(0xFFD23B3B);
    case Presence::occupied:
    case Presence::ringing: return QColor(0xFFFFB43A);
    case Presence::offline:
    case Presence::unknown: break;
  }
  return QColor(0xFF7F829F);
}

QString presenceText(const Colleague &colleague, const QDateTime &now, const QTimeZone &zone) {
  if (colleague.presence != Presence::offline) {
    const QString label = presenceLabel(colleague.presence);
    // An empty label (unknown) is returned as it is rather than being passed to tr.
    return label.isEmpty() ? label : tavu::tr(label);
  }
  // lastSeenAt is in seconds since the epoch: negative means recently and zero means offline. Any
  // other value becomes that instant in `zone`, worded by formatWhen relative to `now`.
  if (colleague.lastSeenAt < 0) return tavu::tr(QStringLiteral("Last seen recently"));
  if (colleague.lastSeenAt == 0) return tavu::tr(QStringLiteral("Offline"));
  const QDateTime seen = QDateTime::fromSecsSinceEpoch(colleague.lastSeenAt, zone);
  return tavu::tr(QStringLiteral("Last seen")) + u' ' + tavu::tr(formatWhen(seen, now, zone));
}

}  // namespace tavu
