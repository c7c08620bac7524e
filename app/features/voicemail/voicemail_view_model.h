#pragma once
// The view-model of the voicemail list: the messages grouped by day, the search, the new-only and
// mailbox filters, the focus on one voicemail, and each card's clip, actions and call-back.
//
// The list shows the settled value of voicemailProvider, so a reload (a server event, an action,
// pull-to-refresh) keeps the cards on screen. A message that a reload no longer lists, or that the
// user deleted, loses its cached clip: the server may give its id to a later message.

#include "core/api/voicemail.h"
#include "core/audio/clip_state.h"
#include "core/widgets/option_list.h"
#include "core/widgets/row_list.h"
#include "features/voicemail/recording_action.h"
#include "platform/state/state.h"

#include <QDateTime>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcoroqmltask.h>

#include <optional>

namespace tavu {

// One entry of the grouped list: a day heading or a voicemail's card.
struct VoicemailRow {
  bool heading = false;
  QString headingText;
  QString id;
  QString shownName;
  QString callerNumber;
  QString details;
  bool isNew = false;
  bool internal = false;
  QVariantMap listeners;
  bool current = false;
  bool loading = false;
  double progress = 0;

  bool operator==(const VoicemailRow &) const = default;
};

class VoicemailViewModel : public state::ViewModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(Face face READ face NOTIFY changed)
  Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
  // The clip player's failure; empty while there is none.
  Q_PROPERTY(QString clipError READ clipError NOTIFY changed)
  // The focus row ("Show all") stands instead of the search and the filters.
  Q_PROPERTY(bool focusShown READ focusShown NOTIFY changed)
  Q_PROPERTY(bool filtersShown READ filtersShown NOTIFY changed)
  // "All" and "New", roles value and label.
  Q_PROPERTY(QAbstractItemModel *newOptions READ newOptions CONSTANT)
  // The mailbox choices, roles value and label; empty when no voicemail names a mailbox.
  Q_PROPERTY(QAbstractItemModel *mailboxOptions READ mailboxOptions CONSTANT)
  Q_PROPERTY(QString mailbox READ mailbox WRITE setMailbox NOTIFY changed)
  Q_PROPERTY(bool newOnly READ newOnly WRITE setNewOnly NOTIFY changed)
  Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY changed)
  // Roles: heading (bool), headingText, voicemailId, shownName, callerNumber, details, isNew,
  // internal, listeners (see listenerSummary), current, loading, progress (0 to 1).
  Q_PROPERTY(QAbstractItemModel *rows READ rows CONSTANT)

 public:
  // What the body shows: the first load, its failure, no voicemail at all, none that matches, or
  // the list.
  enum class Face { Loading, Failed, Empty, NoMatch, List };
  Q_ENUM(Face)

  explicit VoicemailViewModel(QObject *parent = nullptr);

  Face face() const { return face_; }
  QString errorText() const { return errorText_; }
  QString clipError() const { return clip_.error.value_or(QString()); }
  bool focusShown() const;
  bool filtersShown() const;
  OptionList *newOptions() { return &newOptions_; }
  OptionList *mailboxOptions() { return &mailboxOptions_; }
  QString mailbox() const { return filter_.mailbox; }
  bool newOnly() const { return filter_.newOnly; }
  QString search() const { return filter_.search; }
  RowList<VoicemailRow> *rows() { return &rows_; }

  void setMailbox(const QString &mailbox);
  void setNewOnly(bool newOnly);
  void setSearch(const QString &search);

  // "Show all": the focus on one voicemail goes.
  Q_INVOKABLE void showAll();
  // "Try again".
  Q_INVOKABLE void retry();
  // Pull-to-refresh: the voicemail list, then the feedback list; never throws.
  Q_INVOKABLE QCoro::QmlTask refresh();
  // Play or stop the voicemail; a new one is also marked heard.
  Q_INVOKABLE void toggle(const QString &id);
  // "mark_read", "mark_unread" or "delete".
  Q_INVOKABLE void act(const QString &id, const QString &action);
  Q_INVOKABLE void callBack(const QString &id);

 signals:
  void changed();
  // The section's search shortcut: the search box takes the focus.
  void searchFocusRequested();

 protected:
  void attached(state::Container &container) override;

 private:
  struct Filter {
    QString search;
    bool newOnly = false;
    QString mailbox;
  };

  const QList<Voicemail> *loaded() const { return list_.valueOrNull(); }
  const Voicemail *find(const QString &id) const;
  bool shown(const QString &id) const;
  void takeList(const state::AsyncValue<QList<Voicemail>> &next);
  void refreshRows();
  QCoro::Task<> reload();

  state::AsyncValue<QList<Voicemail>> list_;
  ListedIds listed_;
  ClipState clip_;
  std::optional<QString> focus_;
  Filter filter_;
  OptionList newOptions_;
  OptionList mailboxOptions_;
  RowList<VoicemailRow> rows_;
  Face face_ = Face::Loading;
  QString errorText_;
};

}  // namespace tavu
