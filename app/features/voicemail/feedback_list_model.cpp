/*
 * View-model for the list of feedback recordings. It watches the feedback data and the clip
 * player, and refreshRows rebuilds the rows and the face (Loading, Failed, Empty or List) whenever
 * either changes or the box or new-only filter changes. Recordings that drop out of the data also
 * lose their cached clips. Starting a recording that is still new plays it and sends a mark_read
 * action through the shared recording-action helper.
 */
#include "features/voicemail/feedback_list_model.h"

#include "core/audio/clip_player_provider.h"
#include "core/data/feedback_provider.h"
#include "features/voicemail/feedback_rules.h"
#include "features/voicemail/listeners.h"
#include "features/voicemail/recording_action.h"
#include "features/voicemail/voicemail_rules.h"
#include "platform/state/clock_provider.h"

#include <QTimeZone>

namespace tavu {

FeedbackListModel::FeedbackListModel(QObject *parent)
    : state::ViewModel(parent),
      rows_({{"recordingId", [](const FeedbackRow &r) { return QVariant(r.id); }},
             {"boxName", [](const FeedbackRow &r) { return QVariant(r.boxName); }},
             {"details", [](const FeedbackRow &r) { return QVariant(r.details); }},
             {"isNew", [](const FeedbackRow &r) { return QVariant(r.isNew); }},
             {"listeners", [](const FeedbackRow &r) { return QVariant(r.listeners); }},
             {"current", [](const FeedbackRow &r) { return QVariant(r.current); }},
             {"progress", [](const FeedbackRow &r) { return QVariant(r.progress); }}},
            this) {
  // The new-only options never change after construction; the box options are rebuilt from the
  // data in takeData.
  newOptions_.setRows(newOnlyOptions());
}

void FeedbackListModel::attached(state::Container &) {
  watch(feedbackProvider, [this](const state::AsyncValue<FeedbackData> &next) { takeData(next); });
  // The clip state is stored before refreshing so each row's current flag and progress follow
  // playback.
  watch(clipPlayerProvider, [this](const ClipState &next) {
    clip_ = next;
    refreshRows();
  });
}

void FeedbackListModel::takeData(const state::AsyncValue<FeedbackData> &next) {
  data_ = next;
  // The box options stay empty while nothing is loaded.
  boxOptions_.setRows(loaded() ? tavu::boxOptions(loaded()->boxes) : QList<SelectOption>());
  if (const FeedbackData *data = data_.valueOrNull()) {
    QSet<QString> ids;
    for (const FeedbackItem &item : data->recordings) ids.insert(item.id);
    // Any id that replace reports as gone has its cached clip dropped from the player, so a
    // recording removed from the data leaves nothing cached.
    for (const QString &gone : listed_.replace(std::move(ids)))
      container()->notifier(clipPlayerProvider).player().dropCached(feedbackClipId(gone));
  }
  refreshRows();
}

const FeedbackItem *FeedbackListModel::find(const QString &id) const {
  if (const FeedbackData *data = loaded())
    for (const FeedbackItem &item : data->recordings)
      if (item.id == id) return &item;
  return nullptr;
}

bool FeedbackListModel::shown(const QString &id) const {
  // Looks at the rows as currently filtered, not at all loaded recordings, so a recording hidden
  // by the box or new-only filter counts as not shown.
  return std::any_of(rows_.rows().begin(), rows_.rows().end(), [&](const FeedbackRow &row) { return row.id == id; });
}

void FeedbackListModel::setBox(const QString &box) {
  if (box_ == box) return;
  box_ = box;
  refreshRows();
}

void FeedbackListModel::setNewOnly(bool newOnly) {
  if (newOnly_ == newOnly) return;
  newOnly_ = newOnly;
  refreshRows();
}

void FeedbackListModel::refreshRows() {
  state::Container *c = container();
  const FeedbackData *data = loaded();
  QList<FeedbackRow> rows;
  if (!data) {
    // With no data the rows are cleared and the face depends on whether the load failed;
    // errorText_ takes the value's error text.
    face_ = failed() ? Face::Failed : Face::Loading;
    errorText_ = data_.errorText();
  } else if (c) {
    errorText_.clear();
    const QDateTime now = c->read(clockProvider)->now();
    const QTimeZone zone = QTimeZone::systemTimeZone();
    for (const FeedbackItem &item : keptRecordings(data->recordings, box_, newOnly_)) {
      const QString clipId = feedbackClipId(item.id);
      // current is true only for the row whose clip id matches the clip the player holds; progress
      // is asked of the player state for this row's clip.
      rows.append({item.id, item.boxName, feedbackDetails(item, now, zone), item.isNew, listenerSummary(item.listenedBy),
                   clip_.id == clipId, clip_.progress(clipId)});
    }
    // Empty means the filters left no rows even though data is loaded.
    face_ = rows.isEmpty() ? Face::Empty : Face::List;
  }
  rows_.setRows(rows);
  emit changed();
}

void FeedbackListModel::retry() {
  // Invalidating the feedback provider makes it load again, and the watch in attached then carries
  // the new value into takeData.
  if (state::Container *c = container()) c->invalidate(feedbackProvider);
}

void FeedbackListModel::toggle(const QString &id) {
  state::Container *c = container();
  const FeedbackItem *item = find(id);
  if (!c || !item) return;
  // Taken before the toggle, so mark_read is sent only when the recording was new at the moment it
  // was pressed.
  const bool markHeard = item->isNew;
  c->notifier(clipPlayerProvider).toggle(feedbackClipId(id), TavuApi::feedbackAudioPath(id));
  if (markHeard) act(id, QStringLiteral("mark_read"));
}

void FeedbackListModel::act(const QString &id, const QString &action) {
  state::Container *c = container();
  if (!c) return;
  // The action is described by four callbacks: the API call, a refresh of the feedback data, a
  // check of whether the row is still shown, and dropping this recording's cached clip;
  // startRecordingAction decides when each of them runs.
  startRecordingAction(
      this, *c,
      {id, action,
       [](const TavuApi &api, QString id, QString action) { return api.feedbackAction(id, action); },
       [](state::Container &c) { c.invalidate(feedbackProvider); },
       [this](const QString &id) { return shown(id); },
       [id](state::Container &c) { c.notifier(clipPlayerProvider).player().dropCached(feedbackClipId(id)); }});
}

}  // namespace tavu

#include "moc_feedback_list_model.cpp"
