#pragma once
// The people picker that starts a conversation: the colleagues of the directory in its order,
// leaving out the user and everyone the user already has a direct conversation with (so they can
// be picked neither for a new direct conversation nor for a group), ticked in the order chosen.
// Start asks the server for the conversation, fetches the list again and selects the new one; a
// refusal shows the server's message.

#include "core/api/colleague.h"
#include "core/chat/chat_records.h"
#include "core/widgets/row_list.h"
#include "platform/state/state.h"

#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace tavu {

// The colleagues that can be picked, one per username (compared without case; a later entry
// replaces the earlier one's data in its place).
QList<Colleague> pickableColleagues(const QList<Colleague> &people, const QList<ChatConversation> &conversations,
                                    const QString &me);

struct PickerRow {
  Colleague colleague;
  bool chosen = false;
  bool operator==(const PickerRow &) const = default;
};

class PeoplePickerModel : public state::ViewModel {
  Q_OBJECT
  QML_ELEMENT
  // Roles: username, displayName, avatarVersion, chosen.
  Q_PROPERTY(QAbstractItemModel *people READ people CONSTANT)
  Q_PROPERTY(int chosenCount READ chosenCount NOTIFY changed)

 public:
  explicit PeoplePickerModel(QObject *parent = nullptr);

  RowList<PickerRow> *people() { return &rows_; }
  int chosenCount() const { return int(chosen_.size()); }
  QStringList chosen() const { return chosen_; }

  // Takes the candidates as they are now and clears the choice; the sheet calls it as it opens.
  Q_INVOKABLE void reset();
  Q_INVOKABLE void toggle(const QString &username);
  // Starts the conversation with the chosen usernames (as the directory spells them, in the order
  // they were ticked).
  Q_INVOKABLE void start();

 signals:
  void changed();
  // The conversation is in the list and selected.
  void started(const QString &conversationId);

 private:
  void refreshRows();
  QCoro::Task<> starting(QStringList usernames);

  QList<Colleague> candidates_;
  QStringList chosen_;
  RowList<PickerRow> rows_;
};

}  // namespace tavu
