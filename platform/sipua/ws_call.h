#pragma once
// One call of a WsUserAgent: its INVITE transaction, its dialog, and its media session.

#include "platform/sipua/media_session.h"
#include "platform/sipua/sip_message.h"
#include "platform/sipua/sip_timings.h"
#include "platform/timing/clock.h"
#include "platform/sipua/sip_text.h"
#include "platform/sipua/user_agent.h"

#include <QStringList>

#include <functional>
#include <memory>

namespace tavu::sipua {

class WsUserAgent;

class WsCall final : public Call, public std::enable_shared_from_this<WsCall> {
 public:
  enum class Phase {
    Starting,    // outgoing: gathering the offer
    Inviting,    // outgoing: INVITE sent
    Ringing,     // incoming: 180 sent, waiting for answer()
    Answering,   // incoming: preparing the answer
    WaitingAck,  // incoming: 2xx sent
    Confirmed,
    Ended,
  };

  WsCall(WsUserAgent *agent, CallDirection direction, std::unique_ptr<MediaSession> media);
  ~WsCall() override;

  QString id() const override { return id_; }
  CallDirection direction() const override { return direction_; }
  QString remoteUser() const override { return remoteUser_; }
  QString remoteDisplayName() const override { return remoteName_; }

  void answer(const CallOptions &options) override;
  void hangup(std::optional<int> statusCode = std::nullopt) override;
  void hold() override;
  void unhold() override;
  void mute() override;
  void unmute() override;
  void sendDtmf(const QString &tones) override;
  void refer(const QString &target) override;

  Phase phase() const { return phase_; }
  QString callId() const { return callId_; }
  QString localTag() const { return localTag_; }
  QString inviteBranch() const { return inviteBranch_; }
  bool isEnded() const { return phase_ == Phase::Ended; }

  // Called by the agent.
  void prepareOutgoing(const SipUri &target, const QString &targetText);
  void startOutgoing();
  void startIncoming(const SipMessage &invite);
  void onCancel(const SipMessage &cancel);
  void onInDialogRequest(const SipMessage &request);
  void onStray2xx(const SipMessage &response);
  void onTransportLost();
  // Ends the call on the wire without any event (the agent stops).
  void terminateSilently();
  // The agent is going away: forget it.
  void detach() { agent_ = nullptr; }
  // For a call placed on behalf of an incoming REFER: told the final outcome (status, reason).
  void setOutcomeHook(std::function<void(int, const QString &)> hook) { outcome_ = std::move(hook); }

 private:
  QCoro::Task<void> runOutgoing();
  QCoro::Task<void> runAnswer();
  QCoro::Task<void> runReinvite(MediaDirection direction);
  QCoro::Task<void> runOfferFromPeer(SipMessage request);
  QCoro::Task<void> runRemoteAnswer(QByteArray sdp, bool provisional);
  void sendInvite();
  void onInviteResponse(const SipMessage &response);
  void onInviteFailure(const QString &cause);
  void takeDialogFromResponse(const SipMessage &response);
  void sendCancel();
  void sendAck(const QByteArray &body = {});
  void sendBye();
  void sendFinal(int status);
  void send2xx(const SipMessage &request, const QByteArray &sdp);
  void retransmit2xx(int interval);
  void stopRetransmit();
  void armRingTimeout(int ms, int status, const QString &cause);
  void onMediaFailed(const QString &cause);
  void onAck(const SipMessage &ack);
  void onNotify(const SipMessage &notify);
  void onRefer(const SipMessage &refer);
  void syncHold();
  // Ends the call in whatever phase it is in: a hang-up (statusCode for a declined incoming
  // call), or with failure as the cause the call ends with.
  void endCall(std::optional<int> statusCode, const std::optional<QString> &failure);
  SipMessage inDialog(const QString &method);
  void finish(CallState state, Originator originator, const Cause &cause);
  void emitState(CallState state, Originator originator, const Cause &cause = {});
  MediaDirection localDirection() const { return localHold_ ? MediaDirection::SendOnly : MediaDirection::SendRecv; }
  void addCommonHeaders(SipMessage &m) const;
  void notifyOutcome(int status, const QString &reason);

  WsUserAgent *agent_;
  CallDirection direction_;
  std::unique_ptr<MediaSession> media_;
  Phase phase_;
  QString id_;
  QString remoteUser_;
  QString remoteName_;

  // Dialog.
  QString callId_;
  QString localTag_;
  QString remoteTag_;
  NameAddr localAddr_;
  NameAddr remoteAddr_;
  QString remoteTarget_;
  QStringList routeSet_;
  quint32 localCSeq_ = 0;
  quint32 remoteCSeq_ = 0;
  bool dialogKnown_ = false;

  // The INVITE of the call (ours or the peer's) and its state.
  SipMessage invite_;
  QString inviteBranch_;
  QByteArray offer_;        // the peer's offer of the incoming INVITE ("" when none)
  bool offerInAck_ = false;  // our 2xx carried an offer: the answer comes with the ACK
  bool gotProvisional_ = false;
  bool cancelWanted_ = false;
  bool earlyMedia_ = false;
  int authAttempts_ = 0;

  // 2xx retransmission until the ACK comes.
  SipMessage pending2xx_;
  Clock::TimerId retransmitTimer_ = 0;
  Clock::TimerId ackTimeout_ = 0;
  Clock::TimerId ringTimeout_ = 0;
  Clock::TimerId mediaEndTimer_ = 0;  // the media of the answered call ended: waiting for a BYE
  bool byeAfterAck_ = false;
  bool ackExpected_ = false;

  // Hold: what the user wants and what the last completed offer said.
  bool wantHold_ = false;
  bool localHold_ = false;
  bool remoteHold_ = false;
  bool offerPending_ = false;  // our re-INVITE is out
  bool peerOfferPending_ = false;

  bool muted_ = false;
  qint64 dtmfFreeAt_ = 0;
  std::function<void(int, const QString &)> outcome_;
  // Our REFER subscription: the NOTIFYs of the transfer target's progress.
  bool referSent_ = false;
};

}  // namespace tavu::sipua
