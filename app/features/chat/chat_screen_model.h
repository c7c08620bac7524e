#pragma once
// The view-model of one conversation (ChatScreen): the header, the rows of the messages (newest
// first, for a list that grows from the bottom), the composer's text and sending, the reader
// sheet of an own message, and the read marks it sends while the user looks at a newer message.
//
// While the screen lives, openChatProvider names its conversation; it is set and cleared on the
// event loop's next turn, and cleared only while it still names this conversation, so the screen
// of another conversation that took over keeps its id.

#include "core/api/colleague.h"
#include "core/chat/chat_records.h"
#include "core/widgets/row_list.h"
#include "features/chat/chat_thread.h"
#include "platform/state/state.h"

#include <QColor>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tavu {

// One row of the list as the bubble shows it.
struct ChatBubbleRow {
  ChatThreadRow row;
  QString dayText;     // English source text, or the Persian date
  QString senderName;  // senderName, else the sender
  bool showName = false;
  QColor tint;
  QString clock;
  TickLook tick;
  ChatStatusLine status;
  bool avatarShown = false;
  QString avatarUsername;
  std::int64_t avatarVersion = 0;

  bool operator==(const ChatBubbleRow &) const = default;
};

class ChatScreenModel : public state::ViewModel {
  Q_OBJECT
  QML_ELEMENT
  // Set once, before the screen is complete.
  Q_PROPERTY(QString conversationId READ conversationId WRITE setConversationId NOTIFY changed)
  Q_PROPERTY(QString title READ title NOTIFY changed)
  // The other person's presence line, or the group's size ("4 people"); empty for none.
  Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
  Q_PROPERTY(QString avatarUsername READ avatarUsername NOTIFY changed)
  Q_PROPERTY(int avatarVersion READ avatarVersion NOTIFY changed)
  Q_PROPERTY(QString presence READ presence NOTIFY changed)
  Q_PROPERTY(Face face READ face NOTIFY changed)
  // Why the first fetch of the messages failed (Failed face); empty otherwise.
  Q_PROPERTY(QString failure READ failure NOTIFY changed)
  // Roles: isDay, dayText, messageId, mine, firstInRun, lastInRun, lastOfMine, body, senderName,
  // showName, tint, clock, tick (0 none, 1 single, 2 double), allRead, statusText, statusAction,
  // avatarShown, avatarUsername, avatarVersion. Newest first.
  Q_PROPERTY(QAbstractItemModel *rows READ rows CONSTANT)
  // The composer's text, at most kMessageLimit code points.
  Q_PROPERTY(QString draft READ draft WRITE setDraft NOTIFY draftChanged)
  Q_PROPERTY(bool sendable READ sendable NOTIFY draftChanged)
  Q_PROPERTY(bool sending READ sending NOTIFY draftChanged)
  // The reader sheet of the message showSeen() named. Roles: name, username, avatarVersion, at
  // (a date; invalid for none).
  Q_PROPERTY(QAbstractItemModel *readers READ readers CONSTANT)
  Q_PROPERTY(QAbstractItemModel *notSeen READ notSeen CONSTANT)

 public:
  // Failed: the first fetch of the messages failed and there is nothing earlier to show.
  enum class Face { Loading, Failed, Empty, List };
  Q_ENUM(Face)

  explicit ChatScreenModel(QObject *parent = nullptr);
  ~ChatScreenModel() override;

  QString conversationId() const { return id_; }
  void setConversationId(const QString &id);
  QString title() const { return conversation_.title; }
  QString subtitle() const;
  QString avatarUsername() const;
  int avatarVersion() const;
  QString presence() const;
  Face face() const;
  QString failure() const { return face() == Face::Failed ? messages_.errorText() : QString(); }
  RowList<ChatBubbleRow> *rows() { return &rows_; }
  QString draft() const { return draft_; }
  void setDraft(const QString &text);
  bool sendable() const;
  bool sending() const { return sending_; }
  RowList<SeenPerson> *readers() { return &readers_; }
  RowList<SeenPerson> *notSeen() { return &notSeen_; }

  // The Failed face's "Try again": fetches the messages again.
  Q_INVOKABLE void retry();
  // Sends the trimmed draft; a refusal shows the server's message and keeps the text.
  Q_INVOKABLE void send();
  // Fills the reader sheet for that message and asks for it to be shown.
  Q_INVOKABLE void showSeen(qint64 messageId);
  // Escape on a screen without a back action: the desktop list's selection goes.
  Q_INVOKABLE void clearSelection();
  Q_INVOKABLE bool sendsOnKey(int key, int modifiers, bool composing) const;
  Q_INVOKABLE bool typesIntoComposer(const QString &text, int modifiers, bool composerFocused) const;
  // Marks the conversation read when the user looks at a message newer than the last one marked.
  Q_INVOKABLE void markReadIfViewing();

 signals:
  void changed();
  void draftChanged();
  void seenShown();

 protected:
  void attached(state::Container &container) override;

 private:
  void refresh();
  QCoro::Task<> deliver(QString text);
  QCoro::Task<> markingRead(std::int64_t newest);
  std::int64_t newest() const;
  QString me() const;

  QString id_;
  QPointer<state::Container> run_;
  ChatConversation conversation_;  // the list's entry, kept when it drops out of the list
  state::AsyncValue<QList<ChatMessage>> messages_;
  QHash<QString, Colleague> colleagues_;
  RowList<ChatBubbleRow> rows_;
  RowList<SeenPerson> readers_;
  RowList<SeenPerson> notSeen_;
  QString draft_;
  bool sending_ = false;
  std::int64_t lastRead_ = 0;
};

}  // namespace tavu
