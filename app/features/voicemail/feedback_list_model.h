#pragma once
// The view-model of the feedback list: the recordings of the chosen box, all or only the new
// ones, each card with its clip and actions.
//
// A refresh of feedbackProvider (an action, pull-to-refresh, "Try again", the inbox's refresh)
// keeps the cards on screen; a reload that a server event started shows the loading mark until
// it ends, and a failed fetch shows the error face, also over earlier cards. A recording that a
// reload no longer lists, or that the user deleted, loses its cached clip.

#include "core/audio/clip_state.h"
#include "core/data/feedback.h"
#include "core/widgets/option_list.h"
#include "core/widgets/row_list.h"
#include "features/voicemail/recording_action.h"
#include "platform/state/state.h"

#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace tavu {

struct FeedbackRow {
  QString id;
  QString boxName;
  QString details;
  bool isNew = false;
  QVariantMap listeners;
  bool current = false;
  double progress = 0;

  bool operator==(const FeedbackRow &) const = default;
};

class FeedbackListModel : public state::ViewModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(Face face READ face NOTIFY changed)
  Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
  Q_PROPERTY(QString clipError READ clipError NOTIFY changed)
  // The box choices, roles value and label; empty when the answer lists no box (the bar is
  // hidden).
  Q_PROPERTY(QAbstractItemModel *boxOptions READ boxOptions CONSTANT)
  // "All" and "New", roles value and label.
  Q_PROPERTY(QAbstractItemModel *newOptions READ newOptions CONSTANT)
  Q_PROPERTY(QString box READ box WRITE setBox NOTIFY changed)
  Q_PROPERTY(bool newOnly READ newOnly WRITE setNewOnly NOTIFY changed)
  // Roles: recordingId, boxName, details, isNew, listeners (see listenerSummary), current, progress.
  Q_PROPERTY(QAbstractItemModel *rows READ rows CONSTANT)

 public:
  // The first load, its failure, nothing kept (also when only the filters hide recordings), or the
  // list.
  enum class Face { Loading, Failed, Empty, List };
  Q_ENUM(Face)

  explicit FeedbackListModel(QObject *parent = nullptr);

  Face face() const { return face_; }
  QString errorText() const { return errorText_; }
  QString clipError() const { return clip_.error.value_or(QString()); }
  OptionList *boxOptions() { return &boxOptions_; }
  OptionList *newOptions() { return &newOptions_; }
  QString box() const { return box_; }
  bool newOnly() const { return newOnly_; }
  RowList<FeedbackRow> *rows() { return &rows_; }

  void setBox(const QString &box);
  void setNewOnly(bool newOnly);

  // "Try again" and pull-to-refresh: the list is fetched again, shown meanwhile.
  Q_INVOKABLE void retry();
  Q_INVOKABLE void toggle(const QString &id);
  Q_INVOKABLE void act(const QString &id, const QString &action);

 signals:
  void changed();

 protected:
  void attached(state::Container &container) override;

 private:
  // The last load failed (none runs now): the error face, also over earlier data.
  bool failed() const { return data_.hasError() && !data_.isLoading(); }
  // The data the list shows: none while the first load or a reload the server's events started
  // runs, and none after a failure; a refresh (pull, an action, the inbox's refresh) keeps it.
  const FeedbackData *loaded() const {
    if (failed() || (data_.isLoading() && (!data_.hasValue() || data_.isReloading()))) return nullptr;
    return data_.valueOrNull();
  }
  const FeedbackItem *find(const QString &id) const;
  bool shown(const QString &id) const;
  void takeData(const state::AsyncValue<FeedbackData> &next);
  void refreshRows();

  state::AsyncValue<FeedbackData> data_;
  ListedIds listed_;
  ClipState clip_;
  OptionList boxOptions_;
  OptionList newOptions_;
  QString box_;
  bool newOnly_ = false;
  RowList<FeedbackRow> rows_;
  Face face_ = Face::Loading;
  QString errorText_;
};

}  // namespace tavu
