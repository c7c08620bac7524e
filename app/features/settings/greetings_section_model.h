#pragma once
// The voicemail greetings section of the settings: per mailbox its "unavailable" and "busy"
// greeting with play/stop, removal and recording by phone. Recording calls the telephone
// system's feature code on the user's own line of that mailbox; the list is fetched again 1.5 s
// after the last call has left, so a greeting just recorded shows as recorded.

#include "core/api/phone_line.h"
#include "core/audio/clip_state.h"
#include "core/session/active_line.h"
#include "core/widgets/row_list.h"
#include "features/settings/mailbox_greetings.h"
#include "platform/state/state.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <optional>

namespace tavu {

struct GreetingRow {
  MailboxGreetings box;
  QString kind;
  QString key;  // the greeting's clip id: names it across reloads of the list
  QString title;     // English
  QString subtitle;  // translated: its parts joined with " · "
  bool playable = false;
  bool removable = false;   // recorded, and one of the user's lines owns the mailbox
  bool recordable = false;  // one of the user's lines owns the mailbox
  bool current = false;     // the clip player's current clip
  bool loading = false;
  bool operator==(const GreetingRow &) const = default;
};

// The rows of the mailboxes in server order, "unavailable" before "busy" for each.
QList<GreetingRow> greetingRows(const QList<MailboxGreetings> &boxes, const QList<LineRegistration> &lines,
                                const ClipState &clip);
// The line that records a mailbox's greetings: the first of the user's lines with its extension.
std::optional<PhoneLine> recordingLine(const QList<LineRegistration> &lines, const QString &extension);
// "*971" for the unavailable greeting, "*972" for the busy one.
QString recordingCode(const QString &kind);

class GreetingsSectionModel : public state::ViewModel {
  Q_OBJECT
  QML_ELEMENT
  // The section shows only with a fetched, non-empty list.
  Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)
  // Roles: greetingKey, greetingTitle, greetingSubtitle, playable, removable, recordable, current,
  // loading.
  Q_PROPERTY(QAbstractItemModel *rows READ rows CONSTANT)

 public:
  static constexpr std::chrono::milliseconds kAfterCall{1500};

  explicit GreetingsSectionModel(QObject *parent = nullptr);

  bool shown() const { return shown_; }
  RowList<GreetingRow> *rows() { return &rows_; }

  Q_INVOKABLE void play(int row);
  // Without a listed call: calls the feature code on the mailbox's line and says so; a refused
  // call shows only the call's own error.
  Q_INVOKABLE void record(int row);
  // After the confirmation, given the greetingKey of the row it asked about: removes that
  // greeting while it is still listed as removable, else nothing (the list may have reloaded
  // while the dialog was open).
  Q_INVOKABLE void remove(const QString &key);

 signals:
  void shownChanged();

 protected:
  void attached(state::Container &container) override;

 private:
  void show();
  const GreetingRow *at(int row) const;

  std::optional<QList<MailboxGreetings>> boxes_;
  QList<LineRegistration> lines_;
  ClipState clip_;
  RowList<GreetingRow> rows_;
  bool shown_ = false;
};

}  // namespace tavu
