#pragma once
// The one object of the run that talks SIP: a user agent per registrable line, the folded
// SipStatus, the connection log, the watchdog that keeps the lines connected, and the calls.
//
// Streams are Qt signals plus a readable current value: statusChanged/status(),
// callsChanged/currentCalls(), logged. Every signal is emitted synchronously, in the order the
// changes happen. This class has its own connect()/disconnect() (the lines, not Qt's): inside it
// and on its objects, Qt's are always written QObject::connect/QObject::disconnect.

#include "core/sip/call_info.h"
#include "core/sip/network_signature.h"
#include "core/sip/sip_account.h"
#include "core/sip/sip_status.h"
#include "platform/sipua/user_agent.h"
#include "platform/timing/clock.h"

#include <QHash>
#include <QList>
#include <QLoggingCategory>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

Q_DECLARE_LOGGING_CATEGORY(lcSip)

namespace tavu {

class SipLine;

struct SipServiceDeps {
  sipua::UserAgentFactory userAgentFactory;
  std::shared_ptr<Clock> clock = systemClock();
  AddressLister listAddresses = systemAddressLister();
  // How long disconnect() waits for the lines to unregister before it stops them anyway.
  std::chrono::milliseconds unregisterWait{3000};
};

class SipService final : public QObject {
  Q_OBJECT
 public:
  static constexpr std::chrono::seconds watchdogInterval{5};
  static constexpr std::chrono::seconds endedRemoval{2};
  static constexpr std::chrono::seconds failedRemoval{4};

  explicit SipService(SipServiceDeps deps, QObject *parent = nullptr);
  ~SipService() override;

  // --- lines ---
  const SipStatus &status() const { return status_; }
  // Completes when every line's agent has been started. Throws what an agent's start throws
  // (sipua::UaError); a newer connect()/disconnect() makes an older pass stop where it is.
  QCoro::Task<void> connect(QList<SipAccount> accounts);
  // Completes when every call was hung up, the registered lines unregistered (at most
  // unregisterWait, all lines at once) and every line stopped.
  QCoro::Task<void> disconnect();
  bool canCall() const;
  void dispose();

  // --- calls ---
  const QList<CallInfo> &currentCalls() const { return calls_; }
  bool call(const QString &target, std::optional<std::int64_t> lineId = std::nullopt);
  void answer(const QString &callId);
  void hangup(const QString &callId);
  void setHeld(const QString &callId, bool held);
  void setMuted(const QString &callId, bool muted);
  void sendDtmf(const QString &callId, const QString &tones);
  void transfer(const QString &callId, const QString &target);
  void dismissEnded(const QString &callId);

 signals:
  void statusChanged(const tavu::SipStatus &status);
  void callsChanged(const QList<tavu::CallInfo> &calls);
  void logged(const QString &message);
  // The watchdog saw the network addresses change (also while a call holds the reconnect back):
  // other long-lived connections may have died without a word.
  void networkChanged();

 private:
  friend class SipLine;
  using LinePtr = std::shared_ptr<SipLine>;

  void onRegistration(SipLine *line, sipua::RegistrationState state, const sipua::Cause &cause);
  void onTransport(SipLine *line, sipua::TransportState state, const sipua::Cause &cause);
  void onCallState(SipLine *line, const std::shared_ptr<sipua::Call> &call, sipua::CallState state,
                   sipua::Originator originator, const sipua::Cause &cause);

  void recompute(const std::optional<QString> &error = std::nullopt);
  void stopLines();
  QCoro::Task<void> unregisterLines();
  void watchdogTick();
  QCoro::Task<void> runWatchdogTick();
  bool isCurrent(const SipLine *line) const;
  LinePtr lineOf(std::int64_t id) const;

  void publishStatus(SipStatus status);
  void publishCalls();
  void log(const QString &message);

  CallInfo *listed(const QString &callId);
  void markEnded(const QString &callId, const QString &reason, std::chrono::milliseconds removeAfter);
  void removeIfEnded(const QString &callId);
  void stopWatchdog();

  SipServiceDeps deps_;
  SipStatus status_;
  std::vector<LinePtr> lines_;  // table order
  QHash<QString, std::shared_ptr<sipua::Call>> agentCalls_;
  QHash<QString, LinePtr> callLines_;
  QList<CallInfo> calls_;  // insertion order
  QList<SipAccount> accounts_;
  Clock::TimerId watchdog_ = 0;
  QString lastSignature_;
  std::chrono::milliseconds lastConnect_;  // monotonic
  int reconnectCount_ = 0;
  // Bumped by every connect() and disconnect(): an older pass that resumes after a newer one
  // began stops there and leaves the lines to the newer one.
  std::uint64_t generation_ = 0;
  bool closed_ = false;
};

}  // namespace tavu
