#pragma once
// The SIP user agent of one line over a WebSocket (RFC 7118): registration with digest
// authentication, the calls of the line, and its transport. Implements UserAgent.
//
// Every event is queued onto the Qt event loop and dropped when, by the time it runs, its
// listener was removed or the agent was stopped.

#include "platform/sipua/media_session.h"
#include "platform/sipua/sip_message.h"
#include "platform/sipua/sip_timings.h"
#include "platform/timing/clock.h"
#include "platform/sipua/sip_transactions.h"
#include "platform/sipua/user_agent.h"

#include <QHash>
#include <QList>
#include <QObject>

#include <memory>

namespace tavu::sipua {

class WsCall;
class WsTransport;

class WsUserAgent final : public QObject, public UserAgent {
  Q_OBJECT
 public:
  // The clock drives every SIP timer; without one the agent uses the system clock.
  explicit WsUserAgent(MediaFactory &media, std::shared_ptr<Clock> clock = {},
                       SipTimings timings = {}, QObject *parent = nullptr);
  ~WsUserAgent() override;

  QCoro::Task<void> start(UaSettings settings) override;
  void stop() override;
  QCoro::Task<void> unregister() override;
  bool isRegistered() const override;
  void addListener(UaListener *listener) override;
  void removeListener(UaListener *listener) override;
  std::shared_ptr<Call> call(const QString &target, const CallOptions &options) override;

  // For tests and logs.
  bool isConnected() const;
  QString contactUri() const { return contact_; }
  int liveCalls() const;

 signals:
  void unregisterFinished();  // the un-REGISTER was answered, timed out or abandoned

 private:
  friend class WsCall;

  // Transport.
  void onConnected();
  void onDisconnected(int closeCode, const QString &reason);
  void onMessage(const QByteArray &data);
  bool sendMessage(const SipMessage &message);

  // Incoming traffic.
  void handleRequest(const SipMessage &request);
  void handleResponse(const SipMessage &response);
  void respond(const SipMessage &request, int status, const QString &toTag = {}, const QString &unsupported = {});
  std::shared_ptr<WsCall> findDialog(const QString &callId, const QString &localTag) const;
  std::shared_ptr<WsCall> findInviteServer(const SipMessage &cancel) const;

  // Registration.
  SipMessage buildRegister(int expires) const;
  void sendRegister(int expires);
  void sendRegisterMessage(const SipMessage &r, int expires);
  void onRegisterResponse(const SipMessage &response, int expires);
  void onRegisterFailure(const QString &cause, int expires);
  void scheduleRefresh(int seconds);
  void setRegistered(bool registered, RegistrationState state, const Cause &cause);
  // Adds Authorization / Proxy-Authorization for the challenge in response; false when it
  // cannot answer it (no usable challenge, or the same nonce failed already).
  bool authorize(SipMessage &request, const SipMessage &challengeResponse, int &attempts);

  // Calls.
  SipMessage newRequest(const QString &method, const QString &requestUri) const;
  std::shared_ptr<WsCall> placeCall(const QString &target, std::function<void(int, const QString &)> onOutcome);
  void forgetCall(const QString &id);

  // Events, queued onto the event loop.
  void deliver(std::function<void(UaListener *)> event);
  void emitCall(const std::shared_ptr<WsCall> &call, CallState state, Originator originator, const Cause &cause);

  MediaFactory &media_;
  std::shared_ptr<Clock> clock_;
  SipTimings timings_;
  UaSettings settings_;
  QString aor_;     // sip:user@domain
  QString domain_;
  QString user_;
  QString contact_;
  QString viaHost_;
  WsTransport *transport_ = nullptr;
  std::unique_ptr<SipTransactions> transactions_;

  bool running_ = false;
  quint64 generation_ = 0;
  QList<UaListener *> listeners_;

  bool registered_ = false;
  bool wantRegistered_ = false;
  QString regCallId_;
  QString regFromTag_;
  quint32 regCSeq_ = 0;
  int regAuthAttempts_ = 0;
  int regExpires_ = 300;
  Clock::TimerId refreshTimer_ = 0;
  Clock::TimerId unregisterTimer_ = 0;
  bool unregistering_ = false;

  QHash<QString, std::shared_ptr<WsCall>> calls_;
  QList<Clock::TimerId> forgetTimers_;
};

}  // namespace tavu::sipua
