#pragma once
// Marking a voicemail or feedback recording heard or new, or deleting it, without anyone awaiting
// it: the card's menu and the mark after Play start it and go on at once.
//
// The server's refusal (TavuApiException) shows as an error toast, and only while the card of the
// recording is still shown; any other failure is logged. Whatever happens, nothing escapes the
// task, and after the wait only what still exists is touched: the list is fetched again through
// the container (which outlives every screen), the screen is asked through a guarded pointer.

#include "core/api/tavu_api.h"
#include "platform/state/state.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>

namespace tavu {

struct RecordingAction {
  QString id;  // the recording's id at the server
  QString action;  // "mark_read", "mark_unread" or "delete"
  // Sends the action to the server.
  std::function<QCoro::Task<>(const TavuApi &, QString id, QString action)> send;
  // Fetches the list again.
  std::function<void(state::Container &)> reload;
  // Whether the recording's card is still shown; asked only while the screen lives.
  std::function<bool(const QString &id)> shown;
  // Runs once the server deleted the recording (drops its cached clip).
  std::function<void(state::Container &)> deleted;
};

// The ids of a list as last seen, to tell which recordings a new value of the list lost.
class ListedIds {
 public:
  // The ids that were listed before and are not in `ids`; none the first time.
  QSet<QString> replace(QSet<QString> ids) {
    QSet<QString> gone = seen_ ? ids_ - ids : QSet<QString>();
    ids_ = std::move(ids);
    seen_ = true;
    return gone;
  }

 private:
  QSet<QString> ids_;
  bool seen_ = false;
};

// Starts the action on behalf of `screen` (the view-model of the list); nothing happens without a
// signed-in client.
void startRecordingAction(QObject *screen, state::Container &container, RecordingAction action);

}  // namespace tavu
