/*
 * Builds the picker's rows and starts a conversation from the chosen people. reset computes
 * candidates_ from the container's directory, conversations and session; toggle changes chosen_,
 * and reset clears it. Each change rebuilds the rows and emits changed. start hands a copy of the
 * choice to a detached coroutine; it asks the server, reloads the list and, when the new id is
 * there, emits started.
 */
#include "features/chat/people_picker_model.h"

#include "core/api/tavu_api_exception.h"
#include "core/chat/chat_providers.h"
#include "core/chat/chat_selections.h"
#include "core/data/directory_provider.h"
#include "core/session/session_providers.h"
#include "core/widgets/toasts.h"
#include "core/widgets/window_chrome.h"
#include "features/chat/chat_rows.h"
#include "platform/async/detach_task.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QSet>

Q_LOGGING_CATEGORY(lcChatPicker, "tavu.chat.picker")

namespace tavu {

QList<Colleague> pickableColleagues(const QList<Colleague> &people, const QList<ChatConversation> &conversations,
                                    const QString &me) {
  // Participants of direct conversations are excluded, but group members are not.
  QSet<QString> taken;
  for (const ChatConversation &conversation : conversations)
    if (conversation.direct)
      for (const ChatParticipant &participant : conversation.participants) taken.insert(participant.username.toLower());
  const QString meFolded = me.toLower();
  QList<Colleague> out;
  QHash<QString, qsizetype> at;
  for (const Colleague &colleague : people) {
    const QString key = colleague.username.toLower();
    if (key == meFolded || taken.contains(key)) continue;
    // A repeated username replaces the earlier colleague in its first position.
    if (const auto found = at.constFind(key); found != at.constEnd()) {
      out[*found] = colleague;
    } else {
      at.insert(key, out.size());
      out.append(colleague);
    }
  }
  return out;
}

PeoplePickerModel::PeoplePickerModel(QObject *parent)
    : state::ViewModel(parent),
      rows_({{"username", [](const PickerRow &r) { return QVariant(r.colleague.username); }},
             {"displayName",
              [](const PickerRow &r) {
                return QVariant(r.colleague.displayName.isEmpty() ? r.colleague.username : r.colleague.displayName);
              }},
             {"avatarVersion", [](const PickerRow &r) { return QVariant(qint64(r.colleague.avatarVersion)); }},
             {"chosen", [](const PickerRow &r) { return QVariant(r.chosen); }}},
            this) {}

void PeoplePickerModel::reset() {
  state::Container *c = container();
  if (!c) return;
  const state::AsyncValue<DirectoryResult> directory = c->read(directoryProvider);
  const state::AsyncValue<QList<ChatConversation>> conversations = c->read(chatConversationsProvider);
  const std::optional<PhoneProfile> profile = profileOf(c->read(sessionProvider));
  // Values not loaded yet count as empty lists.
  candidates_ = pickableColleagues(directory.valueOrNull() ? directory.valueOrNull()->people : QList<Colleague>(),
                                   conversations.valueOrNull() ? *conversations.valueOrNull() : QList<ChatConversation>(),
                                   profile ? profile->username : QString());
  chosen_.clear();
  refreshRows();
}

void PeoplePickerModel::toggle(const QString &username) {
  // The match is exact, as the rows spell usernames; a second toggle removes the name.
  if (chosen_.contains(username)) chosen_.removeAll(username);
  else chosen_.append(username);
  refreshRows();
}

void PeoplePickerModel::refreshRows() {
  QList<PickerRow> rows;
  for (const Colleague &colleague : candidates_) rows.append({colleague, chosen_.contains(colleague.username)});
  rows_.setRows(rows);
  emit changed();
}

void PeoplePickerModel::start() {
  if (chosen_.isEmpty() || !container()) return;
  // The lambda holds a copy of the choice, so clearing chosen_ next leaves the request intact.
  detachTask(lcChatPicker, "chat not started", this, [names = chosen_](PeoplePickerModel &m) { return m.starting(names); });
  chosen_.clear();
  refreshRows();
}

QCoro::Task<> PeoplePickerModel::starting(QStringList usernames) {
  // Model and container may be gone after any co_await, so they are checked again before use.
  QPointer<PeoplePickerModel> self(this);
  QPointer<state::Container> run = container();
  const std::optional<TavuApi> api = run->read(apiProvider);
  if (!api) co_return;
  QString id;
  try {
    id = co_await api->chatStart(usernames);
  } catch (const TavuApiException &e) {
    if (self) showToast(e.error(), true);
    co_return;
  }
  if (!run) co_return;
  // Invalidating first makes the await yield a list fetched after the conversation was created.
  run->invalidate(chatConversationsProvider);
  const QList<ChatConversation> fresh = co_await run->future(chatConversationsProvider);
  // When the id is absent, nothing is selected and started is not emitted.
  if (!self || !run || !findConversation(fresh, id)) co_return;
  if (isDesktop()) run->notifier(selectedChatProvider).set(id);
  emit self->started(id);
}

}  // namespace tavu

#include "moc_people_picker_model.cpp"
