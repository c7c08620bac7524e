#pragma once
// The view-model of the chat list: the conversations as rows, what the list part shows, the
// selected conversation, and the requests of openChat to open one (pendingChatProvider).
//
// A pending conversation that the list does not hold yet makes the list fetch again once, and the
// request is decided on the list that this fetch brings, never on the older list shown while it
// loads: a conversation that the server made a moment ago (the one a notification names) opens.

#include "core/chat/chat_records.h"
#include "core/widgets/row_list.h"
#include "features/chat/chat_rows.h"
#include "platform/state/state.h"

#include <QHash>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tavu {

class ChatListModel : public state::ViewModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(Face face READ face NOTIFY changed)
  // Roles: conversationId, title, preview, lastMessageAt (a date; invalid for none), hasTime,
  // unread, username, avatarVersion, presence, selected.
  Q_PROPERTY(QAbstractItemModel *conversations READ conversations CONSTANT)
  Q_PROPERTY(QString selectedId READ selectedId NOTIFY changed)
  // The selected conversation is in the list (a wide window shows it beside the list).
  Q_PROPERTY(bool selectionShown READ selectionShown NOTIFY changed)

 public:
  // What the list part shows: the first load, its failure, no conversations, or the list.
  enum class Face { Loading, Failed, Empty, List };
  Q_ENUM(Face)

  explicit ChatListModel(QObject *parent = nullptr);

  Face face() const { return face_; }
  RowList<ChatRow> *conversations() { return &rows_; }
  QString selectedId() const { return selected_.value_or(QString()); }
  bool selectionShown() const;

  Q_INVOKABLE void select(const QString &id);
  // Fetches the list again ("Try again").
  Q_INVOKABLE void retry();

 signals:
  void changed();

 protected:
  void attached(state::Container &container) override;

 private:
  void refresh();
  void openPending();
  QCoro::Task<> fetchAgainFor(QString id);
  // Ends the request for `id` on the list fetched for it (none when that fetch failed).
  void decidePending(const QString &id, const QList<ChatConversation> *fresh);

  state::AsyncValue<QList<ChatConversation>> list_;
  QHash<QString, Colleague> colleagues_;
  std::optional<QString> selected_;
  RowList<ChatRow> rows_;
  Face face_ = Face::Loading;
  bool fetchingAgain_ = false;
};

}  // namespace tavu
