#pragma once
// The missed-call notification: when a ringing incoming call ends because the caller gave up, and
// the call history shows no colleague who answered the same caller meanwhile, a notification
// "Missed call" with the caller and a "Call back" button. Its click opens the call history in the
// shown window; the button calls the number back on the line that rang, without a caller-ID prefix.

#include "core/session/phone_session.h"
#include "core/sip/call_info.h"
#include "platform/notify/notifications.h"
#include "platform/state/state.h"

#include <QDateTime>
#include <QHash>
#include <QObject>

#include <chrono>
#include <memory>
#include <optional>

namespace tavu {

struct Colleague;

// The call that `next` ended, when the change from `previous` is one that may raise the
// notification: the same incoming call, ringing before and now ended with the reason "Canceled"
// exactly (the engine's name for a caller who hung up before anyone answered).
std::optional<CallInfo> missedByCallerGivingUp(const std::optional<CallInfo> &previous, const std::optional<CallInfo> &next);

// Whether the history records (the first page of the call history) show a colleague who answered
// an inbound call of the same caller (same last ten digits) that started after `cutoff`.
bool colleagueAnswered(const QList<CallRecord> &records, const QString &number, const QDateTime &cutoff);

// The caller's ASCII digits, at most the last ten: how two spellings of one number compare.
QString lastTenDigits(const QString &number);

// The notification's body: the caller's name (the first colleague whose extension is the number,
// else the call's display name), then " · " and the number when the name is not the number.
QString missedCallText(const QList<Colleague> &directory, const CallInfo &call);

// Whether the server's call history shows that a colleague answered an inbound call of this
// caller that started in the last 120 s before `now`. Without a session, or when the history
// cannot be fetched or read, false.
QCoro::Task<bool> answeredByColleague(std::optional<PhoneSession> session, CallInfo call, QDateTime now);

// Follows the current call (the desktop shell hands it every change) and runs the check 2 s after
// an incoming call was missed.
class MissedCallCheck : public QObject {
  Q_OBJECT
 public:
  static constexpr std::chrono::seconds kSettle{2};
  static constexpr std::chrono::seconds kAnsweredWithin{120};

  MissedCallCheck(state::Container &container, platform::Notifications &notifications);

  void onCall(const std::optional<CallInfo> &previous, const std::optional<CallInfo> &next);

 private:
  QCoro::Task<> notifyUnlessAnswered(CallInfo call);
  void openHistory();

  state::Container &container_;
  platform::Notifications &notifications_;
  QHash<platform::NotificationId, CallInfo> shown_;  // our notifications still up
};

extern const state::Provider<std::shared_ptr<MissedCallCheck>> missedCallCheckProvider;

// The desktop shell's call listener calls it with the previous and the next current call;
// it returns at once.
void maybeNotifyMissed(const state::Ref &ref, const std::optional<CallInfo> &previous, const std::optional<CallInfo> &next);

}  // namespace tavu
