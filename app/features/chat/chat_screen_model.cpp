/*
 * Drives one conversation's screen. Once attached, it watches the conversation list, the directory
 * and this conversation's messages, and each change rebuilds the bubble rows through refresh.
 * Sending and marking read run as detached coroutines; when the server accepts them they
 * invalidate the messages and conversations providers, so the watchers refresh the screen.
 * lastRead_ records the newest message id already marked, so the same message is not marked twice.
 * The reader sheet is filled only when showSeen asks for it.
 */
#include "features/chat/chat_screen_model.h"

#include "core/api/tavu_api_exception.h"
#include "core/call_ui/presence_look.h"
#include "core/call_ui/time_format.h"
#include "core/chat/chat_notifications.h"
#include "core/chat/chat_providers.h"
#include "core/l10n/translation.h"
#include "core/chat/chat_selections.h"
#include "core/data/directory_provider.h"
#include "core/l10n/language.h"
#include "core/lifecycle/lifecycle_providers.h"
#include "core/session/session_providers.h"
#include "core/widgets/toasts.h"
#include "core/widgets/window_chrome.h"
#include "features/chat/chat_draft.h"
#include "features/chat/chat_rows.h"
#include "platform/async/detach_task.h"
#include "platform/state/clock_provider.h"
#include "platform/window/window_manager.h"

#include <QLoggingCategory>
#include <QTimeZone>
#include <QTimer>

Q_LOGGING_CATEGORY(lcChatScreen, "tavu.chat.screen")

namespace tavu {
namespace {

// Shared by the readers and notSeen lists; `at` is in seconds since the epoch, and zero or less
// becomes an invalid date.
QList<RowList<SeenPerson>::Role> personRoles() {
  return {{"name", [](const SeenPerson &p) { return QVariant(p.name); }},
          {"username", [](const SeenPerson &p) { return QVariant(p.username); }},
          {"avatarVersion", [](const SeenPerson &p) { return QVariant(qint64(p.avatarVersion)); }},
          {"at", [](const SeenPerson &p) { return p.at > 0 ? QVariant(QDateTime::fromSecsSinceEpoch(p.at)) : QVariant(QDateTime()); }}};
}

}  // namespace

// Day-separator rows set only the thread row and dayText, so their message roles read default
// values.
ChatScreenModel::ChatScreenModel(QObject *parent)
    : state::ViewModel(parent),
      rows_({{"isDay", [](const ChatBubbleRow &r) { return QVariant(r.row.day.has_value()); }},
             {"dayText", [](const ChatBubbleRow &r) { return QVariant(r.dayText); }},
             {"messageId", [](const ChatBubbleRow &r) { return QVariant(qint64(r.row.message.id)); }},
             {"mine", [](const ChatBubbleRow &r) { return QVariant(r.row.mine); }},
             {"firstInRun", [](const ChatBubbleRow &r) { return QVariant(r.row.firstInRun); }},
             {"lastInRun", [](const ChatBubbleRow &r) { return QVariant(r.row.lastInRun); }},
             {"lastOfMine", [](const ChatBubbleRow &r) { return QVariant(r.row.lastOfMine); }},
             {"body", [](const ChatBubbleRow &r) { return QVariant(r.row.message.body); }},
             {"senderName", [](const ChatBubbleRow &r) { return QVariant(r.senderName); }},
             {"showName", [](const ChatBubbleRow &r) { return QVariant(r.showName); }},
             {"tint", [](const ChatBubbleRow &r) { return QVariant(r.tint); }},
             {"clock", [](const ChatBubbleRow &r) { return QVariant(r.clock); }},
             {"tick", [](const ChatBubbleRow &r) { return QVariant(int(r.tick.tick)); }},
             {"allRead", [](const ChatBubbleRow &r) { return QVariant(r.tick.allRead); }},
             {"statusText", [](const ChatBubbleRow &r) { return QVariant(r.status.text); }},
             {"statusAction", [](const ChatBubbleRow &r) { return QVariant(r.status.seenAction); }},
             {"avatarShown", [](const ChatBubbleRow &r) { return QVariant(r.avatarShown); }},
             {"avatarUsername", [](const ChatBubbleRow &r) { return QVariant(r.avatarUsername); }},
             {"avatarVersion", [](const ChatBubbleRow &r) { return QVariant(qint64(r.avatarVersion)); }}},
            this),
      readers_(personRoles(), this),
      notSeen_(personRoles(), this) {}

ChatScreenModel::~ChatScreenModel() {
  // On the next turn, and only while it still names this conversation: the screen of another
  // conversation may have been made before this one goes, and its id stays.
  if (run_ && !id_.isEmpty()) {
    // The timer's context is the container and the QPointer is captured by value, so the deferred
    // clear does nothing once the container is gone.
    QTimer::singleShot(0, run_, [run = run_, id = id_] {
      if (run) run->notifier(openChatProvider).clearIf(id);
    });
  }
}

void ChatScreenModel::setConversationId(const QString &id) {
  if (id == id_) return;
  // After attaching, the watchers and openChatProvider were set up for the old id, so a change is
  // refused with a warning.
  if (container()) {
    qCWarning(lcChatScreen) << "the conversation of a shown chat screen does not change; make a new screen";
    return;
  }
  id_ = id;
  emit changed();
}

void ChatScreenModel::attached(state::Container &container) {
  run_ = &container;
  // Without an id, nothing is watched and no conversation is named, so the id must be set before
  // attaching.
  if (id_.isEmpty()) return;
  QTimer::singleShot(0, run_, [run = run_, id = id_] {
    if (run) run->notifier(openChatProvider).set(id);
  });
  watch(chatConversationsProvider, [this](const state::AsyncValue<QList<ChatConversation>> &next) {
    if (const QList<ChatConversation> *list = next.valueOrNull())
      if (const ChatConversation *found = findConversation(*list, id_)) conversation_ = *found;
    refresh();
  });
  watch(directoryProvider, [this](const state::AsyncValue<DirectoryResult> &next) {
    const DirectoryResult *directory = next.valueOrNull();
    colleagues_ = colleaguesByUsername(directory ? directory->people : QList<Colleague>());
    refresh();
  });
  watch(chatMessagesProvider(id_), [this](const state::AsyncValue<QList<ChatMessage>> &next) {
    messages_ = next;
    refresh();
    // Marking read is posted to run after this refresh, and markReadIfViewing still checks that
    // the app is being viewed.
    if (newest() > lastRead_) QTimer::singleShot(0, this, &ChatScreenModel::markReadIfViewing);
  });
  // Resuming the app, or on desktop focusing or restoring the main window, tries marking again,
  // because a message that arrives while the app is not viewed is left unmarked.
  if (AppLifecycle *life = container.read(appLifecycleProvider))
    connect(life, &AppLifecycle::resumed, this, &ChatScreenModel::markReadIfViewing);
  if (isDesktop()) {
    if (platform::WindowManager *window = mainWindow()) {
      connect(window, &platform::WindowManager::focused, this, &ChatScreenModel::markReadIfViewing);
      connect(window, &platform::WindowManager::restored, this, &ChatScreenModel::markReadIfViewing);
    }
  }
}

QString ChatScreenModel::me() const {
  if (!run_) return {};
  const std::optional<PhoneProfile> profile = profileOf(run_->read(sessionProvider));
  return profile ? profile->username : QString();
}

QString ChatScreenModel::subtitle() const {
  if (!conversation_.direct) {
    const qsizetype others = conversation_.participants.size();
    // The count and the word are translated apart: the shown text is already in the language.
    return others > 0 ? localizeDigits(QString::number(others + 1), currentLanguage()) + QLatin1Char(' ') + tavu::tr(QStringLiteral("people"))
                      : QString();
  }
  // A direct conversation shows the first participant's presence line, timed by the clock
  // provider; it is empty when no colleague matches.
  if (conversation_.participants.isEmpty() || !run_) return {};
  const auto colleague = colleagues_.constFind(conversation_.participants.first().username.toLower());
  if (colleague == colleagues_.constEnd()) return {};
  return presenceText(*colleague, run_->read(clockProvider)->now(), QTimeZone::systemTimeZone());
}

QString ChatScreenModel::avatarUsername() const {
  return conversation_.participants.isEmpty() ? QString() : conversation_.participants.first().username;
}

int ChatScreenModel::avatarVersion() const {
  if (!conversation_.direct) return 0;
  const auto colleague = colleagues_.constFind(avatarUsername().toLower());
  return colleague == colleagues_.constEnd() ? 0 : int(colleague->avatarVersion);
}

QString ChatScreenModel::presence() const {
  if (!conversation_.direct) return {};
  const auto colleague = colleagues_.constFind(avatarUsername().toLower());
  return colleague == colleagues_.constEnd() ? QString() : name(colleague->presence);
}

ChatScreenModel::Face ChatScreenModel::face() const {
  const QList<ChatMessage> *messages = messages_.valueOrNull();
  // Failed needs an error with no fetch running; otherwise missing messages show Loading.
  if (!messages) return messages_.hasError() && !messages_.isLoading() ? Face::Failed : Face::Loading;
  return messages->isEmpty() ? Face::Empty : Face::List;
}

void ChatScreenModel::retry() {
  if (run_ && !id_.isEmpty()) run_->invalidate(chatMessagesProvider(id_));
}

std::int64_t ChatScreenModel::newest() const {
  const QList<ChatMessage> *messages = messages_.valueOrNull();
  // The last message's id counts as the newest; with no messages it is 0, which never exceeds
  // lastRead_, so nothing gets marked.
  return messages && !messages->isEmpty() ? messages->last().id : 0;
}

void ChatScreenModel::refresh() {
  const QList<ChatMessage> *messages = messages_.valueOrNull();
  const QTimeZone zone = QTimeZone::systemTimeZone();
  // Today comes from the clock provider in the system zone, so day names follow that clock;
  // without a container the system date is used.
  const QDate today = run_ ? run_->read(clockProvider)->now().toTimeZone(zone).date() : QDate::currentDate();
  const bool persian = currentLanguage() == AppLanguage::fa;
  QList<ChatBubbleRow> rows;
  if (messages) {
    const QList<ChatThreadRow> thread = chatThreadRows(*messages, me(), zone);
    rows.reserve(thread.size());
    // Walked from the back so the first row is the newest, as the list that grows from the bottom
    // expects.
    for (auto it = thread.crbegin(); it != thread.crend(); ++it) {
      ChatBubbleRow bubble;
      bubble.row = *it;
      if (it->day) {
        bubble.dayText = chatDayName(*it->day, today, persian);
        rows.append(bubble);
        continue;
      }
      const ChatMessage &m = it->message;
      bubble.senderName = m.senderName.isEmpty() ? m.sender : m.senderName;
      // A name shows only on someone else's first message of a run, and only in a group
      // conversation.
      bubble.showName = !it->mine && it->firstInRun && !conversation_.direct;
      bubble.tint = senderTint(m.sender);
      bubble.clock = formatClock(QDateTime::fromSecsSinceEpoch(m.createdAt, zone), zone);
      bubble.tick = tickLook(m, it->mine, conversation_);
      // Only the user's last own message carries the status line.
      if (it->lastOfMine) bubble.status = chatStatusLine(m, conversation_, zone);
      bubble.avatarShown = !it->mine && it->lastInRun;
      bubble.avatarUsername = m.inbound ? QString() : m.sender;
      const auto colleague = colleagues_.constFind(m.sender.toLower());
      bubble.avatarVersion = colleague == colleagues_.constEnd() ? 0 : colleague->avatarVersion;
      rows.append(bubble);
    }
  }
  rows_.setRows(rows);
  emit changed();
}

void ChatScreenModel::setDraft(const QString &text) {
  const QString limited = limitCodePoints(text, kMessageLimit);
  // A cut is announced even when the result equals the stored draft; for example, with a
  // 4000-point draft and a paste that makes 4005, limited equals draft_, but cut is true, so
  // draftChanged fires and the field drops the extra text.
  const bool cut = limited != text;
  if (limited == draft_ && !cut) return;
  draft_ = limited;
  emit draftChanged();  // also when cut, so the field shows the cut text
}

// A whitespace-only draft is not sendable, which matches send(), since it sends the trimmed text.
bool ChatScreenModel::sendable() const { return !draft_.trimmed().isEmpty() && !sending_; }

bool ChatScreenModel::sendsOnKey(int key, int modifiers, bool composing) const {
  return tavu::sendsOnKey(key, Qt::KeyboardModifiers(modifiers), composing);
}

bool ChatScreenModel::typesIntoComposer(const QString &text, int modifiers, bool composerFocused) const {
  return tavu::typesIntoComposer(text, Qt::KeyboardModifiers(modifiers), composerFocused);
}

void ChatScreenModel::send() {
  const QString text = draft_.trimmed();
  // sending_ blocks a second send until the task's completion handler resets it.
  if (text.isEmpty() || sending_ || !run_) return;
  sending_ = true;
  // sendable and sending are notified through draftChanged, so it fires whenever sending_ flips.
  emit draftChanged();
  detachTask(lcChatScreen, "chat message not sent", this, [text](ChatScreenModel &m) { return m.deliver(text); },
             [](ChatScreenModel &m) {
               m.sending_ = false;
               emit m.draftChanged();
             });
}

QCoro::Task<> ChatScreenModel::deliver(QString text) {
  QPointer<ChatScreenModel> self(this);
  // Both the model and the container may go during the await, and these pointers are checked after
  // it.
  QPointer<state::Container> run = run_;
  const std::optional<TavuApi> api = run->read(apiProvider);
  if (!api) co_return;
  try {
    co_await api->chatSend(id_, text);
  } catch (const TavuApiException &e) {
    // The toast shows only while the screen still exists; the draft stays either way.
    if (self) showToast(e.error(), true);
    co_return;
  }
  // If the container is gone, the draft is left as it was, even while the model remains.
  if (!run) co_return;
  if (self) {
    draft_.clear();
    emit draftChanged();
  }
  // Both providers are fetched again so the thread and the list show the sent message.
  run->invalidate(chatMessagesProvider(id_));
  run->invalidate(chatConversationsProvider);
}

void ChatScreenModel::markReadIfViewing() {
  if (!run_) return;
  const std::int64_t latest = newest();
  if (latest <= lastRead_) return;
  // When the app is not being viewed nothing is marked, and lastRead_ stays, so a later resume or
  // focus tries again.
  if (!run_->read(appViewingProvider)()) return;
  lastRead_ = latest;  // before the server is asked, so the same message is marked once
  detachTask(lcChatScreen, "chat not marked read", this, [latest](ChatScreenModel &m) { return m.markingRead(latest); });
}

QCoro::Task<> ChatScreenModel::markingRead(std::int64_t newest) {
  QPointer<ChatScreenModel> self(this);
  QPointer<state::Container> run = run_;
  const QString id = id_;
  // Without an API no request is made, but the providers below are still fetched again.
  if (const std::optional<TavuApi> api = run->read(apiProvider)) {
    try {
      co_await api->chatRead(id);
    } catch (const TavuApiException &) {
      // Rolled back only if no newer mark has moved lastRead_: for example, a failure for 12 after
      // a mark moved it to 15 leaves it at 15.
      if (self && lastRead_ == newest) lastRead_ = 0;  // tried again at the next change
      co_return;
    }
  }
  if (!run) co_return;
  run->invalidate(chatConversationsProvider);
  run->invalidate(chatMessagesProvider(id));
}

void ChatScreenModel::showSeen(qint64 messageId) {
  const QList<ChatMessage> *messages = messages_.valueOrNull();
  if (!messages) return;
  for (const ChatMessage &message : *messages) {
    if (message.id != messageId) continue;
    // Only the first message with that id fills the sheet; an unknown id leaves the sheet
    // untouched and sends no signal.
    const SeenSheet sheet = seenSheet(message, conversation_, me(), colleagues_);
    readers_.setRows(sheet.readers);
    notSeen_.setRows(sheet.notSeen);
    emit seenShown();
    return;
  }
}

void ChatScreenModel::clearSelection() {
  if (run_) run_->notifier(selectedChatProvider).set(std::nullopt);
}

}  // namespace tavu

#include "moc_chat_screen_model.cpp"
