/*
 * Raises the missed-call notification from changes of the current call. onCall spots a ringing
 * incoming call that ended as "Canceled", waits kSettle on the clock, then runs
 * notifyUnlessAnswered detached. That task asks the server history whether a colleague answered
 * the same caller within kAnsweredWithin and, if none did, shows the notification with a Call back
 * action. Shown notifications stay in shown_ by id until closed, so click and action handlers act
 * on ours alone and use the stored call's number and line.
 */
#include "features/shell/missed_call.h"

#include "core/api/colleague.h"
#include "core/data/directory_provider.h"
#include "core/l10n/translation.h"
#include "core/navigation/navigation.h"
#include "core/platform/notifications_provider.h"
#include "core/session/session_providers.h"
#include "core/sip/sip_providers.h"
#include "features/shell/desktop_shell.h"
#include "platform/async/detach_task.h"
#include "platform/state/clock_provider.h"

#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcMissed, "tavu.shell.missed")

namespace tavu {
namespace {

// The action key linking the notification's button to the actionInvoked handler.
const QString kCallBack = QStringLiteral("call-back");

bool incomingRinging(const std::optional<CallInfo> &call) {
  return call && call->direction == CallDirection::incoming && call->phase == CallPhase::ringing;
}

}  // namespace

std::optional<CallInfo> missedByCallerGivingUp(const std::optional<CallInfo> &previous, const std::optional<CallInfo> &next) {
  // incomingRinging(previous) is checked first, so previous is known present before previous->id
  // is read.
  if (!incomingRinging(previous) || !next || next->id != previous->id || next->phase != CallPhase::ended)
    return std::nullopt;
  // A missing end reason compares as an empty string and so never matches.
  if (next->endReason.value_or(QString()) != QLatin1String("Canceled")) return std::nullopt;
  return next;
}

QString lastTenDigits(const QString &number) {
  QString digits;
  // Only ASCII 0-9 are kept: "+1 (555) 010-0123" gives "15550100123", and right(10) leaves
  // "5550100123"; a shorter string is kept whole.
  for (const QChar c : number)
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits += c;
  return digits.right(10);
}

bool colleagueAnswered(const QList<CallRecord> &records, const QString &number, const QDateTime &cutoff) {
  const QString caller = lastTenDigits(number);
  return std::any_of(records.begin(), records.end(), [&](const CallRecord &record) {
    // A record counts only when it is inbound, has an answerer, started strictly after the cutoff
    // and matches the caller's last ten digits.
    return record.direction == CallRecordDirection::inbound && record.answeredBy && record.startedAt > cutoff &&
           lastTenDigits(record.number) == caller;
  });
}

QString missedCallText(const QList<Colleague> &directory, const CallInfo &call) {
  QString name = call.displayName();
  for (const Colleague &colleague : directory) {
    // The first matching extension ends the search; an empty display name there keeps the call's
    // own name.
    if (colleague.extension != call.remoteNumber) continue;
    if (!colleague.displayName.isEmpty()) name = colleague.displayName;
    break;
  }
  // Name "Ann" for number "204" gives "Ann · 204"; a name equal to the number gives just "204".
  return name == call.remoteNumber ? name : name + QStringLiteral(" · ") + call.remoteNumber;
}

QCoro::Task<bool> answeredByColleague(std::optional<PhoneSession> session, CallInfo call, QDateTime now) {
  if (!session || !session->api) co_return false;
  HistoryResult history;
  try {
    // Reads the first page of the history for the session's own extensions.
    history = co_await session->api->history(session->ownExtensions(), 0);
  } catch (const std::exception &e) {
    qCInfo(lcMissed) << "history not read, so no colleague answered:" << e.what();
    // A failed fetch counts as not answered, so the notification is still shown.
    co_return false;
  } catch (...) {
    qCInfo(lcMissed) << "history not read, so no colleague answered";
    co_return false;
  }
  // The cutoff is now minus 120 s: at 10:02:00 only calls started after 10:00:00 count.
  co_return colleagueAnswered(history.calls, call.remoteNumber, now.addSecs(-MissedCallCheck::kAnsweredWithin.count()));
}

MissedCallCheck::MissedCallCheck(state::Container &container, platform::Notifications &notifications)
    : container_(container), notifications_(notifications) {
  // A click on a notification not in shown_ is ignored.
  QObject::connect(&notifications, &platform::Notifications::clicked, this, [this](platform::NotificationId id) {
    if (shown_.contains(id)) openHistory();
  });
  QObject::connect(&notifications, &platform::Notifications::actionInvoked, this,
                   [this](platform::NotificationId id, const QString &key) {
                     const auto found = shown_.constFind(id);
                     // Only our notifications and only the call-back key act; the call goes to the
                     // stored number on the stored line.
                     if (found == shown_.constEnd() || key != kCallBack) return;
                     // The number as it rang, on the line that rang: no caller-ID prefix.
                     if (!container_.read(sipServiceProvider)->call(found->remoteNumber, found->lineId))
                       qCInfo(lcMissed) << "call back not placed: no registered line";
                   });
  // Closing drops the id, so shown_ holds only notifications still up.
  QObject::connect(&notifications, &platform::Notifications::closed, this,
                   [this](platform::NotificationId id) { shown_.remove(id); });
}

void MissedCallCheck::onCall(const std::optional<CallInfo> &previous, const std::optional<CallInfo> &next) {
  const std::optional<CallInfo> missed = missedByCallerGivingUp(previous, next);
  if (!missed) return;
  // The missed call is captured by value, so the later check keeps it after the current call has
  // moved on.
  container_.read(clockProvider)->after(kSettle, this, [this, call = *missed] {
    detachTask(lcMissed, "missed-call notification failed", this,
               [call](MissedCallCheck &check) { return check.notifyUnlessAnswered(call); });
  });
}

QCoro::Task<> MissedCallCheck::notifyUnlessAnswered(CallInfo call) {
  // The QPointer tells, after the await, whether this check still exists; no member is touched
  // afterwards unless it does.
  QPointer<MissedCallCheck> self(this);
  const state::AsyncValue<std::optional<PhoneSession>> value = container_.read(sessionProvider);
  std::optional<PhoneSession> session;
  // A session still loading or failed leaves nullopt, and answeredByColleague then gives false.
  if (value.hasValue()) session = value.value();
  // The task is made before it is awaited: GCC 12 destroys an argument made inside a co_await
  // expression twice.
  QCoro::Task<bool> asking = answeredByColleague(std::move(session), call, container_.read(clockProvider)->now());
  const bool answered = co_await std::move(asking);
  // An answered call or a destroyed check ends the task without a notification.
  if (!self || answered) co_return;

  const state::AsyncValue<DirectoryResult> directory = container_.read(directoryProvider);
  const QString text = localizeDigits(
      missedCallText(directory.hasValue() ? directory.value().people : QList<Colleague>(), call), currentLanguage());
  const platform::NotificationId id = notifications_.show(
      tavu::tr(QStringLiteral("Missed call")), text, {{kCallBack, tavu::tr(QStringLiteral("Call back"))}});
  // The call is stored under the new id for the click and Call back handlers.
  shown_.insert(id, call);
}

void MissedCallCheck::openHistory() {
  container_.notifier(sectionProvider).set(AppSection::Recents);
  container_.notifier(desktopModeProvider).showWindow();
}

const state::Provider<std::shared_ptr<MissedCallCheck>> missedCallCheckProvider(
    "missedCallCheckProvider", [](state::Ref &ref) {
      // The check is built from the ref's container and the notifications service read from its
      // provider.
      return std::make_shared<MissedCallCheck>(ref.container(), *ref.read(notificationsProvider));
    });

void maybeNotifyMissed(const state::Ref &ref, const std::optional<CallInfo> &previous, const std::optional<CallInfo> &next) {
  ref.read(missedCallCheckProvider)->onCall(previous, next);
}

}  // namespace tavu

#include "moc_missed_call.cpp"
