#pragma once
// The user's own status as colleagues see it: the four statuses with their labels, descriptions
// and colours, the status as the server holds it (ownStatusProvider) and the one way to change it
// (applyStatus).

#include "core/api/tavu_api.h"
#include "platform/state/state.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <cstdint>

namespace tavu {

// One status a user can set. label and description are English, translated where they show.
struct StatusChoice {
  QString key;
  QString label;
  QString description;
  QColor color;
};

// The four statuses in the order they are offered: available, busy, dnd, invisible.
const QList<StatusChoice> &statusChoices();
// The status's row; a key the table does not hold counts as "available".
const StatusChoice &statusChoice(const QString &key);
inline QString statusLabel(const QString &key) { return statusChoice(key).label; }
inline QColor statusColor(const QString &key) { return statusChoice(key).color; }

// The minutes to send for a chosen duration: 0 for no end, a positive count as it is, and a
// negative one for "until tomorrow": the whole minutes from `now` to 08:00 local time on the next
// calendar day (at 07:00 that is 1500, not 60).
std::int64_t statusMinutes(std::int64_t minutes, const QDateTime &now);

// The status and the end of a timed one; ("available", 0) without an API client. Kept for the
// run; fetched again on the server's status and connected events, after every change made here
// and for every new client.
extern const state::FutureProvider<OwnStatusResult> ownStatusProvider;

// Sets the status on the server for `minutes` (statusMinutes, on the run's clock), then fetches
// it again. A refusal keeps the status as it was and shows the server's message as an error
// toast, unless `context` is given and gone by then. Nothing happens without an API client.
QCoro::Task<> applyStatus(state::Container &container, QString status, std::int64_t minutes = 0,
                          const QObject *context = nullptr);

}  // namespace tavu
