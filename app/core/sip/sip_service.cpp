/*
 * Runs the SIP lines and the calls on them. connect() builds one SipLine per account and starts
 * its user agent. The agents' events return through the lines into onRegistration, onTransport and
 * onCallState, which update the line's fields and the calls_ list, and recompute() folds all lines
 * into one SipStatus. A generation counter, raised by connect, disconnect and dispose, lets a
 * newer pass override a coroutine still waiting on an agent. agentCalls_ and callLines_ map a call
 * id to the agent's call and its line, while calls_ holds what the screens see, including ended
 * calls until a timer removes them.
 */
#include "core/sip/sip_service.h"

#include "core/sip/call_target.h"
#include "core/sip/cause_text.h"
#include "core/sip/sip_line.h"
#include "platform/async/detach_task.h"

#include <QPointer>

#include <qcoro/qcorosignal.h>

#include <algorithm>
#include <exception>
#include <utility>

Q_LOGGING_CATEGORY(lcSip, "tavu.sip")

namespace tavu {
namespace {

using sipua::CallState;
using sipua::RegistrationState;
using sipua::TransportState;

// Why a target longer than any number or SIP address is refused before it reaches a line: an
// INVITE or REFER that long makes the proxy close the connection, which cuts the line's calls.
QString tooLong(const QString &target) {
  return targetHead(target) + QStringLiteral(": too long for a number or SIP address (") + QString::number(target.size()) +
         QStringLiteral(" characters)");
}

// Builds an agent's settings from one account. A missing display name falls back to the username,
// and the agent registers as soon as it starts.
sipua::UaSettings settingsFor(const SipAccount &account) {
  sipua::UaSettings settings;
  settings.webSocketUrl = QUrl(account.wssUrl);
  settings.sipUri = account.sipAddress();
  settings.authorizationUser = account.username;
  settings.password = account.password;
  settings.displayName = account.displayName.value_or(account.username);
  settings.userAgent = QStringLiteral("Tavu Phone");
  settings.registerOnStart = true;
  settings.registerExpiresSeconds = 300;
  settings.dtmfMode = sipua::DtmfMode::Rfc2833;
  settings.connectionRecoveryMinSeconds = 2;
  settings.connectionRecoveryMaxSeconds = 30;
  settings.iceServers = account.iceServers;  // empty: the agent's default
  return settings;
}

// Counts the unregistrations still running; done() once all finished or the wait ran out.
class UnregisterWait final : public QObject {
  Q_OBJECT
 public:
  // The number of agents whose unregistration has not answered yet.
  int pending = 0;
  bool finished = false;
  // finished makes done() fire only once, whether the last answer or the timeout comes first.
  void finish() {
    if (finished) return;
    finished = true;
    emit done();
  }
 signals:
  void done();
};

}  // namespace

SipService::SipService(SipServiceDeps deps, QObject *parent)
    : QObject(parent), deps_(std::move(deps)), lastConnect_(deps_.clock->elapsed()) {}

// closed_ is set before the lines stop, so nothing is logged or published from here on.
SipService::~SipService() {
  stopWatchdog();
  closed_ = true;
  for (const auto &line : lines_) line->stop();
  lines_.clear();
}

// ---------------------------------------------------------------- lines

QCoro::Task<void> SipService::connect(QList<SipAccount> accounts) {
  // This pass's number. Any later connect, disconnect or dispose raises generation_, and the start
  // loop below compares it after each await.
  const auto generation = ++generation_;
  accounts_ = accounts;
  lastConnect_ = deps_.clock->elapsed();

  stopWatchdog();
  // Each connect restarts the watchdog, so only one runs.
  watchdog_ = deps_.clock->every(watchdogInterval, this, [this] { watchdogTick(); });

  // Stopping the old lines first also ends the calls still listed on them.
  stopLines();
  publishStatus(SipStatus::starting());

  for (const auto &account : accounts) {
    // With no factory a line gets no agent. It is still listed and counted, but it is skipped when
    // starting and is never registered.
    auto line = std::make_shared<SipLine>(this, account,
                                          deps_.userAgentFactory ? deps_.userAgentFactory() : nullptr);
    const auto same = std::find_if(lines_.begin(), lines_.end(),
                                   [&](const LinePtr &l) { return l->account().id == account.id; });
    if (same != lines_.end()) {
      *same = line;  // keeps the first position of the id; the replaced agent never started
    } else {
      lines_.push_back(line);
    }
    // New lines begin as connecting and registering, so the recompute below publishes that before
    // any agent reports.
    line->transport = TransportStatus::connecting;
    line->registration = RegistrationStatus::registering;
  }
  recompute();

  QPointer<SipService> self(this);
  // A copy of the lines: a newer pass may replace lines_ during an await, and the copy keeps these
  // lines alive until the loop ends.
  const auto started = lines_;
  for (const auto &line : started) {
    if (!line->agent()) continue;
    const auto &account = line->account();
    log(QStringLiteral("Connecting to ") + account.wssUrl + QStringLiteral(" as ") + account.sipAddress());
    // Agents start one after another, each awaited before the next.
    co_await line->agent()->start(settingsFor(account));
    // The QPointer is null if the service was destroyed during the await.
    if (!self) co_return;
    if (generation_ != generation) {
      // A newer pass began while this agent started: it owns the lines now. Make sure the
      // agent it may already have stopped stays stopped, and start nothing more.
      if (!isCurrent(line.get())) line->stop();
      co_return;
    }
  }
}

QCoro::Task<void> SipService::disconnect() {
  const auto generation = ++generation_;
  stopWatchdog();
  accounts_.clear();

  // Hangs up from a copy of the values, so a change to agentCalls_ during a hangup does not
  // disturb the loop.
  const auto live = agentCalls_.values();
  for (const auto &call : live) call->hangup();

  QPointer<SipService> self(this);
  co_await unregisterLines();
  // If a newer pass began while waiting, that pass owns the lines, so nothing is stopped or
  // published here.
  if (!self || generation_ != generation) co_return;

  stopLines();
  publishStatus(SipStatus::idle());
  log(QStringLiteral("Disconnected"));
}

QCoro::Task<void> SipService::unregisterLines() {
  // The wait object lives only as long as this coroutine holds it, and it is the context of the
  // timeout and of each detached unregistration.
  auto wait = std::make_shared<UnregisterWait>();
  std::vector<LinePtr> registered;
  for (const auto &line : lines_)
    if (line->agentRegistered()) registered.push_back(line);
  // With no registered line there is nothing to wait for, and no timer is set.
  if (registered.empty()) co_return;

  wait->pending = int(registered.size());
  // Bounds the wait at deps_.unregisterWait. When that time passes first, the lines are stopped
  // with unregistrations still running.
  deps_.clock->after(deps_.unregisterWait, wait.get(), [w = wait.get()] {
    qCWarning(lcSip) << "unregistering took too long; stopping the lines anyway";
    w->finish();
  });
  for (const auto &line : registered) {
    // The wait goes once its caller stopped waiting: a late answer then counts nowhere.
    detachTask(
        lcSip, "unregister failed", wait.get(), [line](UnregisterWait &) { return line->agent()->unregister(); },
        [](UnregisterWait &w) {
          // With two registered lines, pending goes 2, then 1, then 0, and the second answer
          // finishes the wait.
          if (--w.pending == 0) w.finish();
        });
  }
  // When every answer already arrived inside the loop, done() has been emitted, and awaiting the
  // signal would never return.
  if (wait->finished) co_return;
  co_await qCoro(wait.get(), &UnregisterWait::done);
}

bool SipService::canCall() const {
  return std::any_of(lines_.begin(), lines_.end(), [](const LinePtr &l) { return l->agentRegistered(); });
}

// closed_ makes a second call do nothing. Raising generation_ stops a running connect or
// disconnect at its next check. The lines are stopped before closed_ is set, so the calls they
// leave ended are still published.
void SipService::dispose() {
  if (closed_) return;
  ++generation_;
  stopWatchdog();
  stopLines();
  closed_ = true;
}

// Resets watchdog_ to 0 and cancels the id it held.
void SipService::stopWatchdog() { deps_.clock->cancel(std::exchange(watchdog_, 0)); }

void SipService::stopLines() {
  // Moving the lines out first makes isCurrent false for them, so anything they report while
  // stopping is ignored. clear() leaves the moved-from vector empty.
  const auto stopped = std::move(lines_);
  lines_.clear();
  for (const auto &line : stopped) line->stop();

  // A stopped agent reports nothing more, so its live calls would stay listed for ever: end
  // them here as the agent would have ("Terminated" once answered, else "Canceled").
  QStringList orphaned;
  // Ids are collected first because entries are removed from callLines_ below.
  for (auto it = callLines_.cbegin(); it != callLines_.cend(); ++it)
    if (std::find(stopped.begin(), stopped.end(), it.value()) != stopped.end()) orphaned.append(it.key());
  for (const auto &id : orphaned) {
    agentCalls_.remove(id);
    callLines_.remove(id);
    const auto *info = listed(id);
    // A call already ended has its removal timer set, and one no longer listed needs nothing.
    if (!info || info->phase == CallPhase::ended) continue;
    // A call with answeredAt set ends as "Terminated", one never answered as "Canceled", and both
    // are removed after endedRemoval.
    markEnded(id, info->answeredAt ? QStringLiteral("Terminated") : QStringLiteral("Canceled"), endedRemoval);
  }
}

bool SipService::isCurrent(const SipLine *line) const {
  return std::any_of(lines_.begin(), lines_.end(), [line](const LinePtr &l) { return l.get() == line; });
}

SipService::LinePtr SipService::lineOf(std::int64_t id) const {
  const auto it = std::find_if(lines_.begin(), lines_.end(), [id](const LinePtr &l) { return l->account().id == id; });
  return it == lines_.end() ? nullptr : *it;
}

// Events from lines of an earlier pass are ignored.
void SipService::onRegistration(SipLine *line, RegistrationState state, const sipua::Cause &cause) {
  if (!isCurrent(line)) return;
  // Any registration state other than Registered or RegistrationFailed counts as unregistered.
  line->registration = state == RegistrationState::Registered           ? RegistrationStatus::registered
                       : state == RegistrationState::RegistrationFailed ? RegistrationStatus::failed
                                                                         : RegistrationStatus::unregistered;
  const auto text = causeText(cause);
  log(QStringLiteral("Registration (") + line->account().username + QStringLiteral("): ") +
      sipua::stateName(state) + suffix(text));
  // A registered line clears its error, and any other state keeps the cause as the line's error.
  line->lastError = line->registration == RegistrationStatus::registered ? std::nullopt : text;
  recompute(text);
}

void SipService::onTransport(SipLine *line, TransportState state, const sipua::Cause &cause) {
  if (!isCurrent(line)) return;
  line->transport = state == TransportState::Connected    ? TransportStatus::connected
                    : state == TransportState::Connecting ? TransportStatus::connecting
                                                          : TransportStatus::disconnected;
  const auto text = causeText(cause);
  log(QStringLiteral("Transport (") + line->account().username + QStringLiteral("): ") +
      sipua::stateName(state) + suffix(text));
  // A transport event always replaces the error, so a state reported without code or reason clears
  // it.
  line->lastError = text;
  recompute(text);
}

// The status takes the greatest non-failed registration and the greatest transport, in their enum
// order, together with each line's own registration. Failed is reported only when the combined
// registration stayed unregistered and some line failed. An error is set only while not
// registered: the given one, else the first line error in line order.
void SipService::recompute(const std::optional<QString> &error) {
  // With no lines nothing is published, so the last status (for example idle) stays.
  if (lines_.empty()) return;
  SipStatus next;
  bool anyFailed = false;
  for (const auto &line : lines_) {
    if (line->registration == RegistrationStatus::failed) anyFailed = true;
    else if (line->registration > next.registration) next.registration = line->registration;
    next.transport = std::max(next.transport, line->transport);
    next.lines.insert(line->account().id, line->registration);
  }
  if (next.registration == RegistrationStatus::unregistered && anyFailed) next.registration = RegistrationStatus::failed;
  if (next.registration != RegistrationStatus::registered) {
    if (error) {
      next.error = error;
    } else {
      for (const auto &line : lines_)
        if (line->lastError) {
          next.error = line->lastError;
          break;
        }
    }
  }
  publishStatus(std::move(next));
}

void SipService::watchdogTick() {
  // Runs the tick as a detached task with this as its context, so the timer callback does not wait
  // for a reconnection.
  detachTask(lcSip, "reconnect failed", this, [](SipService &sip) { return sip.runWatchdogTick(); });
}

QCoro::Task<void> SipService::runWatchdogTick() {
  if (accounts_.isEmpty()) co_return;

  // When the listing fails the previous signature comes back, which counts as no change.
  const auto signature = networkSignature(deps_.listAddresses(), lastSignature_);
  // A change needs both the old and the new signature non-empty: the first tick only records one,
  // and losing every address is not a change.
  const bool changed = !lastSignature_.isEmpty() && !signature.isEmpty() && signature != lastSignature_;
  if (!signature.isEmpty()) lastSignature_ = signature;
  if (changed) {
    QPointer<SipService> self(this);
    emit networkChanged();
    // A receiver of networkChanged may destroy or dispose the service, so both are checked before
    // going on.
    if (!self || closed_) co_return;
  }

  // While any call is listed, ended ones included, no reconnection runs, so a call is never cut by
  // the watchdog.
  if (!calls_.isEmpty()) co_return;

  const bool allRegistered =
      !lines_.empty() && std::all_of(lines_.begin(), lines_.end(), [](const LinePtr &l) {
        return l->registration == RegistrationStatus::registered;
      });
  if (allRegistered && !changed) {
    reconnectCount_ = 0;
    co_return;
  }
  if (signature.isEmpty()) co_return;

  // The delay doubles per failed attempt and is capped: count 0 gives 5 s, 1 gives 10 s, 2 gives
  // 20 s, 3 gives 40 s, and 4 or more gives 80 s, clamped to 60 s.
  const auto delay = std::chrono::seconds(std::clamp(5 << std::clamp(reconnectCount_, 0, 4), 5, 60));
  const auto sinceConnect = deps_.clock->elapsed() - lastConnect_;
  // A network change reconnects at once, with no delay.
  if (!changed && sinceConnect < delay) co_return;

  if (changed) {
    log(QStringLiteral("Network changed: connecting again"));
  } else {
    log(QStringLiteral("Not registered: connecting again"));
    ++reconnectCount_;
  }
  // connect() resets lastConnect_, so the next delay counts from this attempt.
  co_await connect(accounts_);
}

// ---------------------------------------------------------------- publishing

void SipService::publishStatus(SipStatus status) {
  // After dispose or destruction nothing is emitted.
  if (closed_) return;
  status_ = std::move(status);
  emit statusChanged(status_);
}

void SipService::publishCalls() {
  if (closed_) return;
  emit callsChanged(calls_);
}

void SipService::log(const QString &message) {
  if (closed_) return;
  qCDebug(lcSip).noquote() << message;
  emit logged(message);
}

// ---------------------------------------------------------------- calls

CallInfo *SipService::listed(const QString &callId) {
  // The pointer stays valid only until calls_ changes.
  for (auto &info : calls_)
    if (info.id == callId) return &info;
  return nullptr;
}

// Returns whether the agent made a call. A given lineId must itself be registered; without one,
// the first registered line in order is used.
bool SipService::call(const QString &target, std::optional<std::int64_t> lineId) {
  if (target.size() > kMaxTargetLength) {
    log(QStringLiteral("Cannot call ") + tooLong(target));
    return false;
  }
  LinePtr line;
  if (lineId) {
    line = lineOf(*lineId);
  } else {
    const auto it = std::find_if(lines_.begin(), lines_.end(), [](const LinePtr &l) { return l->agentRegistered(); });
    if (it != lines_.end()) line = *it;
  }
  if (!line || !line->agentRegistered()) {
    log(QStringLiteral("Cannot call ") + target + QStringLiteral(": not registered"));
    return false;
  }
  const auto sipTarget = callTarget(target, line->account().domain);
  const auto &label = line->account().label;
  log(QStringLiteral("Calling ") + sipTarget + QStringLiteral(" on ") + (label.isEmpty() ? line->account().username : label));
  // The call enters calls_ only when the agent reports CallInitiation for it.
  return line->agent()->call(sipTarget, sipua::CallOptions{}) != nullptr;
}

void SipService::onCallState(SipLine *line, const std::shared_ptr<sipua::Call> &call, CallState state,
                             sipua::Originator originator, const sipua::Cause &cause) {
  // A call without an id cannot be tracked, so its events are dropped.
  if (!call || call->id().isEmpty() || !isCurrent(line)) return;
  const auto id = call->id();
  const auto text = causeText(cause);
  log(QStringLiteral("Call ") + call->remoteUser() + QStringLiteral(": ") + sipua::stateName(state) + suffix(text));

  const auto update = [&](const CallInfo::Changes &changes) {
    if (auto *info = listed(id)) {
      *info = info->copyWith(changes);
      publishCalls();
    }
  };

  switch (state) {
    case CallState::CallInitiation: {
      const bool incoming = call->direction() == sipua::CallDirection::Incoming;
      // An incoming call is rejected with 486 while any listed call has not ended. Outgoing calls
      // are always listed.
      if (incoming && std::any_of(calls_.begin(), calls_.end(), [](const CallInfo &c) { return c.phase != CallPhase::ended; })) {
        log(QStringLiteral("Busy: rejecting second call from ") + call->remoteUser());
        call->hangup(486);
        return;
      }
      agentCalls_.insert(id, call);
      // Stores the line's shared pointer from lines_, since the event carries only the raw
      // pointer.
      for (const auto &l : lines_)
        if (l.get() == line) callLines_.insert(id, l);
      CallInfo info;
      info.id = id;
      info.lineId = line->account().id;
      if (incoming) {
        info.direction = CallDirection::incoming;
        info.remoteNumber = call->remoteUser().isEmpty() ? QStringLiteral("unknown") : call->remoteUser();
        info.phase = CallPhase::ringing;
      } else {
        info.direction = CallDirection::outgoing;
        // Outgoing numbers lose an alias prefix, so "*1209121234567" is listed as "09121234567".
        info.remoteNumber = stripAliasPrefix(call->remoteUser());
        info.phase = CallPhase::dialing;
      }
      info.remoteName = call->remoteDisplayName();
      calls_.append(info);
      publishCalls();
      return;
    }
    case CallState::Progress: {
      const auto *info = listed(id);
      if (!info) return;
      // Early media stays set once a 183 was seen, and later progress events do not clear it.
      update({.phase = CallPhase::ringing, .earlyMedia = info->earlyMedia || cause.statusCode == 183});
      return;
    }
    case CallState::Accepted:
      update({.phase = CallPhase::connecting});
      return;
    case CallState::Confirmed: {
      const auto *info = listed(id);
      if (!info) return;
      // The first confirmation sets answeredAt, and a later one keeps that time.
      update({.phase = CallPhase::active, .answeredAt = info->answeredAt.value_or(deps_.clock->now())});
      return;
    }
    case CallState::Hold:
    case CallState::Unhold:
      // A hold by the other party changes nothing here.
      if (originator == sipua::Originator::Local) update({.held = state == CallState::Hold});
      return;
    case CallState::Ended:
    case CallState::Failed: {
      agentCalls_.remove(id);
      callLines_.remove(id);
      if (!listed(id)) return;
      // The reason is the cause text, else the status text, else empty. Failed calls and ended
      // calls are removed after different delays.
      markEnded(id, cause.cause ? *cause.cause : text.value_or(QString()),
                state == CallState::Failed ? std::chrono::milliseconds(failedRemoval)
                                           : std::chrono::milliseconds(endedRemoval));
      return;
    }
    default:
      return;  // only logged
  }
}

void SipService::markEnded(const QString &callId, const QString &reason, std::chrono::milliseconds removeAfter) {
  auto *info = listed(callId);
  if (!info) return;
  CallInfo::Changes changes{.phase = CallPhase::ended};
  // An empty reason leaves endReason unset.
  if (!reason.isEmpty()) changes.endReason = reason;
  *info = info->copyWith(changes);
  publishCalls();
  // The timer is bound to this service, so it is dropped if the service is destroyed first.
  deps_.clock->after(removeAfter, this, [this, callId] { removeIfEnded(callId); });
}

void SipService::removeIfEnded(const QString &callId) {
  const auto it = std::find_if(calls_.begin(), calls_.end(), [&](const CallInfo &c) { return c.id == callId; });
  // Nothing happens when the call is already gone, for example after dismissEnded, or when it is
  // no longer ended.
  if (it == calls_.end() || it->phase != CallPhase::ended) return;
  calls_.erase(it);
  publishCalls();
}

void SipService::answer(const QString &callId) {
  const auto call = agentCalls_.value(callId);
  if (!call) return;
  // The call is shown as connecting before the agent answers.
  if (auto *info = listed(callId)) {
    *info = info->copyWith({.phase = CallPhase::connecting});
    publishCalls();
  }
  call->answer(sipua::CallOptions{.audio = true, .video = false});
}

void SipService::hangup(const QString &callId) {
  const auto call = agentCalls_.value(callId);
  if (!call) return;
  const auto *info = listed(callId);
  // A ringing incoming call is declined with 486, and any other call is simply hung up.
  if (info && info->direction == CallDirection::incoming && info->phase == CallPhase::ringing) {
    call->hangup(486);
  } else {
    call->hangup();
  }
}

void SipService::setHeld(const QString &callId, bool held) {
  const auto call = agentCalls_.value(callId);
  if (!call) return;
  // The held flag is set here at once, and the agent's later local Hold or Unhold event sets the
  // same value again.
  held ? call->hold() : call->unhold();
  if (auto *info = listed(callId)) {
    *info = info->copyWith({.held = held});
    publishCalls();
  }
}

void SipService::setMuted(const QString &callId, bool muted) {
  const auto call = agentCalls_.value(callId);
  if (!call) return;
  muted ? call->mute() : call->unmute();
  if (auto *info = listed(callId)) {
    *info = info->copyWith({.muted = muted});
    publishCalls();
  }
}

void SipService::sendDtmf(const QString &callId, const QString &tones) {
  if (const auto call = agentCalls_.value(callId)) call->sendDtmf(tones);
}

void SipService::transfer(const QString &callId, const QString &target) {
  const auto call = agentCalls_.value(callId);
  // The target is completed with the domain of the call's own line, not the first registered one.
  const auto line = callLines_.value(callId);
  if (!call || !line) return;
  if (target.size() > kMaxTargetLength) {
    log(QStringLiteral("Cannot transfer to ") + tooLong(target));
    return;
  }
  const auto sipTarget = callTarget(target, line->account().domain);
  log(QStringLiteral("Transferring to ") + sipTarget);
  call->refer(sipTarget);
}

// Only a call already ended is removed, so a live call cannot be dismissed.
void SipService::dismissEnded(const QString &callId) { removeIfEnded(callId); }

}  // namespace tavu

#include "sip_service.moc"

#include "moc_sip_service.cpp"
