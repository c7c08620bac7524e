/*
 * Runs one SIP call of a WsUserAgent, outgoing or incoming, from its INVITE through hold, transfer
 * and DTMF to its end, over the agent's transaction layer, clock and media session. A private
 * Phase, advanced by the user actions and by the requests and responses the agent routes here,
 * decides what each action sends and which CallState is emitted. Every emitted event goes through
 * the agent. The coroutines and timer callbacks hold the call through shared or weak pointers and
 * check isEnded() after each wait, because the call may have ended while they waited. finish() is
 * the single point where a call ends normally and leaves the agent.
 */
#include "platform/sipua/ws_call.h"

#include "platform/sipua/cause_names.h"
#include "platform/sipua/sdp_direction.h"
#include "platform/sipua/sip_log.h"
#include "platform/sipua/sip_request_checks.h"
#include "platform/sipua/sip_responses.h"
#include "platform/sipua/sip_transactions.h"
#include "platform/sipua/ws_transport.h"
#include "platform/sipua/ws_user_agent.h"

#include <QRandomGenerator>

#include <algorithm>

namespace tavu::sipua {
namespace {

// Content type of every SDP body this call sends, and of the offer or answer it attaches to an
// ACK.
const QString kSdpType = QStringLiteral("application/sdp");
// DTMF tone length and the pause after it, in milliseconds; sendDtmf() spaces tones 170 ms apart
// from these two values.
constexpr int kDtmfDurationMs = 100;
constexpr int kDtmfGapMs = 70;

// A cause that carries the SIP status, its reason phrase and a cause name; an empty name still
// fills the optional.
Cause statusCause(int status, const QString &reason, const QString &name) { return Cause{status, reason, name}; }
Cause nameCause(const QString &name) { return Cause{std::nullopt, std::nullopt, name}; }

}  // namespace

// An outgoing call starts in Starting and an incoming one in Ringing. The local tag is drawn here,
// so it is known before prepare/start builds id_ from it.
WsCall::WsCall(WsUserAgent *agent, CallDirection direction, std::unique_ptr<MediaSession> media)
    : agent_(agent), direction_(direction), media_(std::move(media)),
      phase_(direction == CallDirection::Outgoing ? Phase::Starting : Phase::Ringing) {
  localTag_ = randomToken(10);
  if (media_) {
    // The media session is the context object, so the connection goes away with the session. The
    // lambda holds a raw this, so it depends on the session not outliving the call.
    QObject::connect(media_.get(), &MediaSession::failed, media_.get(), [this](const QString &cause) { onMediaFailed(cause); });
  }
}

WsCall::~WsCall() {
  // Media is closed here as well as in finish(), so a call dropped without finishing still
  // releases its session.
  if (media_) media_->close();
}

// ---- helpers ----

void WsCall::emitState(CallState state, Originator originator, const Cause &cause) {
  // shared_from_this() requires the call to be owned by a shared_ptr, so events can only be
  // emitted after construction, never from within the constructor.
  if (!agent_) return;
  agent_->emitCall(shared_from_this(), state, originator, cause);
}

void WsCall::onMediaFailed(const QString &cause) {
  // Media failure reports are ignored once the call has ended; one arriving after a hang-up
  // changes nothing.
  if (isEnded()) return;
  qCWarning(lcSip) << "media failed:" << cause;
  if (phase_ != Phase::Confirmed || !agent_) {
    // The call ends as a hang-up would end it in its phase, but with the media's cause.
    endCall(std::nullopt, cause);
    return;
  }
  // A far end that hangs up closes its media just before its BYE: wait for that BYE, which ends
  // the call normally; only media that ends without one has failed.
  if (mediaEndTimer_) return;
  std::weak_ptr<WsCall> weak = weak_from_this();
  // The callback holds only a weak pointer, so a call released meanwhile is not revived. If the
  // far end's BYE arrives first, it calls finish(), which cancels this timer.
  mediaEndTimer_ = agent_->clock_->after(std::chrono::milliseconds(agent_->timings_.mediaEndGraceMs), nullptr, [weak, cause] {
    auto c = weak.lock();
    if (!c) return;
    c->mediaEndTimer_ = 0;
    c->endCall(std::nullopt, cause);
  });
}

void WsCall::finish(CallState state, Originator originator, const Cause &cause) {
  // Phase becomes Ended before anything is emitted, so a listener that hangs up or repeats a
  // finish while being notified returns at once. That prevents double events and double
  // forgetCall.
  if (phase_ == Phase::Ended) return;
  phase_ = Phase::Ended;
  stopRetransmit();
  if (agent_) agent_->clock_->cancel(mediaEndTimer_);
  mediaEndTimer_ = 0;
  if (media_) media_->close();
  emitState(state, originator, cause);
  // The agent forgets the call only after the event, so the listener still sees a registered call
  // while handling its final state.
  if (agent_) agent_->forgetCall(id_);
}

void WsCall::notifyOutcome(int status, const QString &reason) {
  // The outcome hook runs at most once. It is moved out and cleared before it is called, so a hook
  // that re-enters this call cannot fire it again.
  if (!outcome_) return;
  auto hook = std::move(outcome_);
  outcome_ = nullptr;
  hook(status, reason);
}

void WsCall::addCommonHeaders(SipMessage &m) const {
  if (!agent_) return;
  m.addHeader(QStringLiteral("Contact"), QLatin1Char('<') + agent_->contact_ + QLatin1Char('>'));
  m.addHeader(QStringLiteral("User-Agent"), agent_->settings_.userAgent);
}

// Builds a request inside the dialog from the stored route set, tags and target. From always
// carries the local tag. To carries the remote tag only once one is known; any other parameters
// are dropped.
SipMessage WsCall::inDialog(const QString &method) {
  SipMessage m = SipMessage::request(method, remoteTarget_);
  for (const QString &r : std::as_const(routeSet_)) m.addHeader(QStringLiteral("Route"), r);
  m.addHeader(QStringLiteral("Max-Forwards"), QStringLiteral("70"));
  NameAddr from = localAddr_;
  from.params = {{QStringLiteral("tag"), localTag_}};
  NameAddr to = remoteAddr_;
  to.params = {};
  if (!remoteTag_.isEmpty()) to.params.push_back({QStringLiteral("tag"), remoteTag_});
  m.addHeader(QStringLiteral("From"), from.toString());
  m.addHeader(QStringLiteral("To"), to.toString());
  m.addHeader(QStringLiteral("Call-ID"), callId_);
  // ACK reuses the CSeq number of invite_, since it belongs to that INVITE transaction. Every
  // other method takes the next localCSeq_. Example: localCSeq_ 41 gives BYE 42, and an ACK in
  // between still says "41 ACK" if the INVITE had 41.
  if (method == QLatin1String("ACK"))
    m.addHeader(QStringLiteral("CSeq"), QStringLiteral("%1 ACK").arg(invite_.cseqNumber()));
  else
    m.addHeader(QStringLiteral("CSeq"), QStringLiteral("%1 %2").arg(++localCSeq_).arg(method));
  return m;
}

// ---- outgoing ----

void WsCall::prepareOutgoing(const SipUri &target, const QString &targetText) {
  // The call's id joins Call-ID and local tag, so it stays unique even when two calls share a
  // Call-ID.
  callId_ = randomToken(24);
  id_ = callId_ + localTag_;
  remoteUser_ = target.user;
  localAddr_ = NameAddr{agent_->settings_.displayName, agent_->aor_, {}};
  remoteAddr_ = NameAddr{QString(), targetText, {}};
  remoteTarget_ = targetText;
  // The CSeq starts at a random number from 1 to 9999; in-dialog requests count on from it.
  localCSeq_ = QRandomGenerator::global()->bounded(1, 10000);
}

void WsCall::startOutgoing() {
  // CALL_INITIATION is emitted before the offer is built, so listeners see the call before any
  // media work starts.
  emitState(CallState::CallInitiation, Originator::Local);
  // The returned task is not awaited. runOutgoing keeps itself alive through its own shared
  // pointer.
  runOutgoing();
}

QCoro::Task<void> WsCall::runOutgoing() {
  // Holds the call alive across the co_await, even if the agent drops it meanwhile.
  auto self = shared_from_this();
  QString sdp;
  try {
    sdp = co_await media_->createOffer(MediaDirection::SendRecv);
  } catch (const MediaError &e) {
    finish(CallState::Failed, Originator::Local, nameCause(e.cause()));
    co_return;
  } catch (const std::exception &e) {
    qCWarning(lcSip) << "offer failed:" << e.what();
    finish(CallState::Failed, Originator::Local, nameCause(causes::kInternalError));
    co_return;
  }
  // The offer takes time. If the user hung up in Starting, finish() has already run and nothing
  // must be sent.
  if (isEnded() || !agent_) co_return;  // hung up while the offer was gathered
  invite_ = SipMessage::request(QStringLiteral("INVITE"), remoteTarget_);
  invite_.addHeader(QStringLiteral("Max-Forwards"), QStringLiteral("70"));
  NameAddr from = localAddr_;
  from.params = {{QStringLiteral("tag"), localTag_}};
  invite_.addHeader(QStringLiteral("From"), from.toString());
  // To carries no tag yet; the tag arrives with the first response that has one.
  invite_.addHeader(QStringLiteral("To"), remoteAddr_.toString());
  invite_.addHeader(QStringLiteral("Call-ID"), callId_);
  invite_.addHeader(QStringLiteral("CSeq"), QStringLiteral("%1 INVITE").arg(localCSeq_));
  addCommonHeaders(invite_);
  invite_.addHeader(QStringLiteral("Allow"), allowInCalls());
  invite_.addHeader(QStringLiteral("Supported"), supportedExtensions());
  invite_.setBody(sdp.toUtf8(), kSdpType);
  // Phase becomes Inviting before sending, so a hang-up during the send knows an INVITE is out.
  phase_ = Phase::Inviting;
  sendInvite();
  // sendInvite can end the call synchronously through a failure callback; Connecting is emitted
  // only if it did not.
  if (!isEnded()) emitState(CallState::Connecting, Originator::Local);
}

void WsCall::sendInvite() {
  if (!agent_ || !agent_->transactions_) return;
  std::weak_ptr<WsCall> weak = weak_from_this();
  // The branch returned here identifies the INVITE transaction. An empty branch means nothing was
  // sent, and sendCancel() then refuses to CANCEL.
  inviteBranch_ = agent_->transactions_->sendRequest(
      invite_,
      [weak](const SipMessage &r) {
        if (auto c = weak.lock()) c->onInviteResponse(r);
      },
      [weak](const QString &cause) {
        if (auto c = weak.lock()) c->onInviteFailure(cause);
      });
  // The request as sent (with its Via) is what CANCEL must repeat.
  if (!inviteBranch_.isEmpty())
    invite_.prependHeader(QStringLiteral("Via"), QStringLiteral("SIP/2.0/%1 %2;branch=%3")
                                                     .arg(agent_->transport_ && agent_->transport_->isSecure()
                                                              ? QStringLiteral("WSS")
                                                              : QStringLiteral("WS"),
                                                          agent_->viaHost_, inviteBranch_));
}

void WsCall::takeDialogFromResponse(const SipMessage &response) {
  const auto to = parseNameAddr(response.header(QStringLiteral("To")));
  // Responses without a To tag, such as a 100, create no dialog.
  if (!to || to->tag().isEmpty()) return;
  // Once confirmed, the dialog is fixed. Before that, each tagged provisional or 2xx response
  // replaces tag, target and routes, so the last one wins: a 180 from one branch and a 200 from
  // another leave the 200's values.
  if (dialogKnown_ && phase_ == Phase::Confirmed) return;
  remoteTag_ = to->tag();
  if (!to->displayName.isEmpty()) remoteName_ = to->displayName;
  const auto contact = parseNameAddr(response.firstValue(QStringLiteral("Contact")));
  if (contact) remoteTarget_ = contact->uri;
  QStringList rr = response.headerValues(QStringLiteral("Record-Route"));
  // A UAC uses Record-Route in reverse order. Record-Route A then B in the response becomes the
  // route set B, A.
  std::reverse(rr.begin(), rr.end());
  routeSet_ = rr;
  dialogKnown_ = true;
}

void WsCall::onInviteResponse(const SipMessage &response) {
  const int status = response.status();
  if (status < 200) {
    // Any provisional, even 100, allows a CANCEL from here on, and a hang-up that waited for one
    // is served now.
    gotProvisional_ = true;
    if (isEnded()) {
      if (cancelWanted_) sendCancel();
      return;
    }
    if (status == 100) return;
    takeDialogFromResponse(response);
    const QByteArray body = response.body();
    // Only the first provisional SDP is applied as early media; later ones are ignored.
    if (looksLikeSdp(body) && !earlyMedia_) {
      earlyMedia_ = true;
      runRemoteAnswer(body, true);
    }
    emitState(CallState::Progress, Originator::Remote, statusCause(status, response.reason(), QString()));
    return;
  }
  if (status < 300) {
    takeDialogFromResponse(response);
    // A 2xx that arrives after a local hang-up still has to be acknowledged, and the dialog it
    // opened has to be closed with BYE. A waiting REFER hook hears 487 as if the CANCEL had
    // succeeded.
    if (isEnded() || !agent_) {
      // Our CANCEL lost the race: the call was answered after all. Confirm and end it at once.
      sendAck();
      sendBye();
      notifyOutcome(487, reasonPhrase(487));
      return;
    }
    const QByteArray body = response.body();
    // Only an answer without a body lacks SDP; any other body is the media's to judge, which
    // names what is wrong with it.
    if (body.trimmed().isEmpty()) {
      sendAck();
      sendBye();
      notifyOutcome(status, response.reason());
      finish(CallState::Failed, Originator::Remote, statusCause(status, response.reason(), causes::kMissingSdp));
      return;
    }
    // Order: Accepted, then Confirmed after the ACK, then Stream once runRemoteAnswer has applied
    // the answer asynchronously.
    emitState(CallState::Accepted, Originator::Remote, statusCause(status, response.reason(), QString()));
    phase_ = Phase::Confirmed;
    sendAck();
    notifyOutcome(status, response.reason());
    emitState(CallState::Confirmed, Originator::Remote, statusCause(status, response.reason(), QString()));
    runRemoteAnswer(body, false);
    return;
  }
  if ((status == 401 || status == 407) && !isEnded() && agent_) {
    SipMessage again = invite_;
    // authorize() works on a copy and may refuse, for example once authAttempts_ is used up. The
    // CSeq of the authorized copy becomes localCSeq_, so later in-dialog requests count on from
    // the retried INVITE.
    if (agent_->authorize(again, response, authAttempts_)) {
      invite_ = again;
      localCSeq_ = invite_.cseqNumber();
      // A CANCEL has to wait for a provisional response of the new transaction, not the old one.
      gotProvisional_ = false;
      sendInvite();
      return;
    }
  }
  notifyOutcome(status, response.reason());
  // The hook still learns the final status first; a call already ended by our CANCEL emits nothing
  // more.
  if (isEnded()) return;  // the 487 of our own CANCEL
  // Any other final status at or above 300, including a 401/407 that could not be authorized,
  // fails the call with the cause the status maps to.
  finish(CallState::Failed, Originator::Remote, statusCause(status, response.reason(), causes::causeForStatus(status)));
}

void WsCall::onInviteFailure(const QString &cause) {
  // The REFER hook learns 408 for a timeout and 503 for any other transport failure.
  notifyOutcome(cause == causes::kRequestTimeout ? 408 : 503, cause);
  if (isEnded()) return;
  if (cause == causes::kRequestTimeout)
    finish(CallState::Failed, Originator::System, statusCause(408, QStringLiteral("Request Timeout"), cause));
  else
    finish(CallState::Failed, Originator::System, nameCause(cause));
}

QCoro::Task<void> WsCall::runRemoteAnswer(QByteArray sdp, bool provisional) {
  auto self = shared_from_this();
  try {
    co_await media_->setRemoteAnswer(QString::fromUtf8(sdp), provisional);
    if (!provisional && !isEnded()) emitState(CallState::Stream, Originator::Remote);
  } catch (const MediaError &e) {
    // A failed early answer is dropped silently. A failed final answer ends the established call
    // with BYE and the media's cause.
    if (provisional || isEnded()) co_return;  // early media is optional; the final answer counts
    sendBye();
    finish(CallState::Ended, Originator::Local, nameCause(e.cause()));
  } catch (const std::exception &e) {
    qCWarning(lcSip) << "remote answer failed:" << e.what();
    if (provisional || isEnded()) co_return;
    sendBye();
    finish(CallState::Ended, Originator::Local, nameCause(causes::kInternalError));
  }
}

void WsCall::sendCancel() {
  // The flag is cleared on every attempt, so a deferred CANCEL goes out at most once.
  cancelWanted_ = false;
  if (!agent_ || !agent_->transactions_ || inviteBranch_.isEmpty()) return;
  SipMessage cancel = SipMessage::request(QStringLiteral("CANCEL"), invite_.requestUri());
  // CANCEL copies the Route headers, From, To and CSeq number of the INVITE, and is sent on the
  // INVITE's branch, so the far end can match it to that transaction.
  for (const auto &h : invite_.headers())
    if (h.name == QLatin1String("Route")) cancel.addHeader(h.name, h.value);
  cancel.addHeader(QStringLiteral("Max-Forwards"), QStringLiteral("70"));
  cancel.addHeader(QStringLiteral("From"), invite_.header(QStringLiteral("From")));
  cancel.addHeader(QStringLiteral("To"), invite_.header(QStringLiteral("To")));
  cancel.addHeader(QStringLiteral("Call-ID"), callId_);
  cancel.addHeader(QStringLiteral("CSeq"), QStringLiteral("%1 CANCEL").arg(invite_.cseqNumber()));
  cancel.addHeader(QStringLiteral("User-Agent"), agent_->settings_.userAgent);
  agent_->transactions_->sendRequest(cancel, nullptr, nullptr, inviteBranch_);
}

void WsCall::sendAck(const QByteArray &body) {
  if (!agent_ || !agent_->transactions_) return;
  SipMessage ack = inDialog(QStringLiteral("ACK"));
  if (!body.isEmpty()) ack.setBody(body, kSdpType);
  agent_->transactions_->sendAck(ack);
}

void WsCall::sendBye() {
  // Without a dialog (no tagged response yet) there is nobody to send a BYE to.
  if (!agent_ || !agent_->transactions_ || !dialogKnown_) return;
  SipMessage bye = inDialog(QStringLiteral("BYE"));
  bye.addHeader(QStringLiteral("User-Agent"), agent_->settings_.userAgent);
  agent_->transactions_->sendRequest(bye, nullptr, nullptr);
}

void WsCall::onStray2xx(const SipMessage &response) {
  // A repeat of the 2xx we acknowledged, or a 2xx that arrived after we gave the call up.
  if (!dialogKnown_) takeDialogFromResponse(response);
  sendAck();
  // Only a call already ended is closed with BYE. A repeat 2xx of a live call only gets its ACK
  // again.
  if (isEnded()) sendBye();
}

// ---- incoming ----

void WsCall::startIncoming(const SipMessage &invite) {
  invite_ = invite;
  callId_ = invite.header(QStringLiteral("Call-ID"));
  id_ = callId_ + localTag_;
  const auto via = parseVia(invite.firstValue(QStringLiteral("Via")));
  // The INVITE's branch is kept; a call without a parsable Via keeps an empty branch.
  inviteBranch_ = via ? via->branch() : QString();
  const auto from = parseNameAddr(invite.header(QStringLiteral("From")));
  const auto to = parseNameAddr(invite.header(QStringLiteral("To")));
  remoteAddr_ = from.value_or(NameAddr{});
  // The tag is moved into remoteTag_ and stripped from the stored addresses; inDialog adds tags
  // back itself.
  remoteTag_ = remoteAddr_.tag();
  remoteAddr_.params = {};
  localAddr_ = to.value_or(NameAddr{});
  localAddr_.params = {};
  remoteName_ = remoteAddr_.displayName;
  if (const auto uri = parseSipUri(remoteAddr_.uri)) remoteUser_ = uri->user;
  const auto contact = parseNameAddr(invite.firstValue(QStringLiteral("Contact")));
  remoteTarget_ = contact ? contact->uri : remoteAddr_.uri;
  // As UAS the route set keeps the received Record-Route order, and 180 and 2xx echo it.
  routeSet_ = invite.headerValues(QStringLiteral("Record-Route"));
  remoteCSeq_ = invite.cseqNumber();
  localCSeq_ = QRandomGenerator::global()->bounded(1, 10000);
  dialogKnown_ = true;
  // An empty body means the caller sent no offer. runAnswer then offers in the 2xx and expects the
  // answer in the ACK.
  offer_ = invite.body();

  // 100 carries no local tag. 180 carries it, so the early dialog is known to the caller.
  agent_->transactions_->respond(invite_, makeResponse(invite_, 100));
  SipMessage ringing = makeResponse(invite_, 180, localTag_);
  for (const QString &r : std::as_const(routeSet_)) ringing.addHeader(QStringLiteral("Record-Route"), r);
  addCommonHeaders(ringing);
  agent_->transactions_->respond(invite_, ringing);
  emitState(CallState::CallInitiation, Originator::Remote);
  // The caller may limit how long the INVITE stands (Expires); we never ring forever either.
  bool hasExpires = false;
  const int expires = invite.header(QStringLiteral("Expires")).toInt(&hasExpires);
  // Example: Expires 30 with noAnswerTimeoutMs 60000 arms a 30000 ms timer that answers 487.
  // Expires 120 or no Expires arms the 60000 ms timer that answers 480. The multiplication uses 64
  // bits so the comparison cannot overflow.
  if (hasExpires && expires >= 0 && expires * 1000LL < agent_->timings_.noAnswerTimeoutMs)
    armRingTimeout(expires * 1000, 487, causes::kExpires);
  else
    armRingTimeout(agent_->timings_.noAnswerTimeoutMs, 480, causes::kNoAnswer);
}

void WsCall::armRingTimeout(int ms, int status, const QString &cause) {
  std::weak_ptr<WsCall> weak = weak_from_this();
  ringTimeout_ = agent_->clock_->after(std::chrono::milliseconds(ms), nullptr, [weak, status, cause] {
    auto c = weak.lock();
    if (!c) return;
    c->ringTimeout_ = 0;
    // The timer only acts while still Ringing; an Answering call has moved on.
    if (c->phase_ != Phase::Ringing) return;
    c->sendFinal(status);
    c->finish(CallState::Failed, Originator::System, Cause{status, reasonPhrase(status), cause});
  });
}

void WsCall::answer(const CallOptions &options) {
  // Calls are audio only, so the options change nothing.
  Q_UNUSED(options);
  if (direction_ != CallDirection::Incoming || phase_ != Phase::Ringing) return;
  phase_ = Phase::Answering;
  runAnswer();
}

QCoro::Task<void> WsCall::runAnswer() {
  auto self = shared_from_this();
  QString sdp;
  try {
    if (offer_.isEmpty()) {
      // An INVITE without an offer: our 2xx carries the offer, and onAck must find the answer in
      // the ACK.
      offerInAck_ = true;
      sdp = co_await media_->createOffer(MediaDirection::SendRecv);
    } else {
      sdp = co_await media_->answerOffer(QString::fromUtf8(offer_), MediaDirection::SendRecv);
    }
  } catch (const MediaError &e) {
    if (isEnded()) co_return;
    // An incompatible or malformed offer is refused with 488; any other media error, or a
    // different exception, with 500.
    const bool incompatible = e.cause() == causes::kIncompatibleSdp || e.cause() == causes::kBadMediaDescription;
    sendFinal(incompatible ? 488 : 500);
    finish(CallState::Failed, Originator::Local, nameCause(e.cause()));
    co_return;
  } catch (const std::exception &e) {
    qCWarning(lcSip) << "answer failed:" << e.what();
    if (isEnded()) co_return;
    sendFinal(500);
    finish(CallState::Failed, Originator::Local, nameCause(causes::kInternalError));
    co_return;
  }
  // A CANCEL or ring timeout during the media work has already answered and finished the call.
  if (isEnded() || !agent_) co_return;  // the caller gave up meanwhile
  // WaitingAck lasts until onAck, or until the ACK timeout in send2xx ends the call.
  phase_ = Phase::WaitingAck;
  send2xx(invite_, sdp.toUtf8());
  emitState(CallState::Accepted, Originator::Local);
}

void WsCall::sendFinal(int status) {
  if (!agent_ || !agent_->transactions_) return;
  SipMessage r = makeResponse(invite_, status, localTag_);
  r.addHeader(QStringLiteral("User-Agent"), agent_->settings_.userAgent);
  agent_->transactions_->respond(invite_, r);
}

// Answers an INVITE or UPDATE with 200. Only an INVITE's 2xx is kept and retransmitted until the
// ACK arrives.
void WsCall::send2xx(const SipMessage &request, const QByteArray &sdp) {
  if (!agent_ || !agent_->transactions_) return;
  SipMessage ok = makeResponse(request, 200, localTag_);
  // Record-Route goes only into the 2xx of the initial INVITE, not of later re-INVITEs.
  if (request.method() == QLatin1String("INVITE") && phase_ != Phase::Confirmed)
    for (const QString &r : std::as_const(routeSet_)) ok.addHeader(QStringLiteral("Record-Route"), r);
  addCommonHeaders(ok);
  ok.addHeader(QStringLiteral("Allow"), allowInCalls());
  const QString sessionExpires = request.header(QStringLiteral("Session-Expires"));
  if (!sessionExpires.isEmpty()) {
    // Answering a session-timer refresh: the same interval, and the peer stays the refresher.
    QString se = sessionExpires.section(QLatin1Char(';'), 0, 0).trimmed();
    ok.addHeader(QStringLiteral("Session-Expires"), se + QStringLiteral(";refresher=uac"));
    ok.addHeader(QStringLiteral("Require"), QStringLiteral("timer"));
  }
  if (!sdp.isEmpty()) ok.setBody(sdp, kSdpType);
  agent_->transactions_->respond(request, ok);
  if (request.method() != QLatin1String("INVITE")) return;
  pending2xx_ = ok;
  ackExpected_ = true;
  // The first resend comes after t1Ms. In parallel the ACK timeout runs for transactionTimeoutMs;
  // if it fires, the call is closed with BYE and fails with the no-ACK cause.
  retransmit2xx(agent_->timings_.t1Ms);
  std::weak_ptr<WsCall> weak = weak_from_this();
  ackTimeout_ = agent_->clock_->after(std::chrono::milliseconds(agent_->timings_.transactionTimeoutMs()), nullptr, [weak] {
    auto c = weak.lock();
    if (!c) return;
    c->ackTimeout_ = 0;
    c->stopRetransmit();
    c->ackExpected_ = false;
    qCWarning(lcSip) << "no ACK for our 2xx";
    c->sendBye();
    c->finish(CallState::Failed, Originator::System, nameCause(causes::kNoAck));
  });
}

// Each resend doubles the interval, capped at t2Ms. With t1Ms 500 and t2Ms 4000 the resends come
// 500, 1000, 2000, 4000, 4000 ms apart until an ACK or the ACK timeout clears ackExpected_.
void WsCall::retransmit2xx(int interval) {
  std::weak_ptr<WsCall> weak = weak_from_this();
  retransmitTimer_ = agent_->clock_->after(std::chrono::milliseconds(interval), nullptr, [weak, interval] {
    auto c = weak.lock();
    if (!c || !c->agent_ || !c->ackExpected_) return;
    c->retransmitTimer_ = 0;
    c->agent_->sendMessage(c->pending2xx_);
    c->retransmit2xx(qMin(interval * 2, c->agent_->timings_.t2Ms));
  });
}

void WsCall::stopRetransmit() {
  // stopRetransmit also cancels the ring timeout, so one call stops every SIP timer except the
  // media grace timer.
  if (!agent_) return;
  agent_->clock_->cancel(retransmitTimer_);
  agent_->clock_->cancel(ackTimeout_);
  agent_->clock_->cancel(ringTimeout_);
  retransmitTimer_ = ackTimeout_ = ringTimeout_ = 0;
}

void WsCall::onAck(const SipMessage &ack) {
  // ACKs that nobody waits for, including repeats, are ignored.
  if (!ackExpected_) return;
  ackExpected_ = false;
  stopRetransmit();
  if (offerInAck_) {
    offerInAck_ = false;
    // setUp tells the call's first ACK from the ACK of a re-INVITE refresh.
    const bool setUp = phase_ == Phase::WaitingAck;
    if (setUp && ack.body().trimmed().isEmpty()) {
      // Our 2xx carried the call's only offer and the ACK brought no answer: there is no media
      // to carry the call. (A refresh of a running call keeps the media it has.)
      sendBye();
      finish(CallState::Failed, Originator::Remote, nameCause(causes::kMissingSdp));
      return;
    }
    // A refresh ACK is applied only if it carries SDP; the first ACK is applied in any case, and a
    // bad body ends the call in runRemoteAnswer.
    if (setUp || looksLikeSdp(ack.body())) runRemoteAnswer(ack.body(), false);
  }
  if (phase_ == Phase::WaitingAck) {
    phase_ = Phase::Confirmed;
    emitState(CallState::Confirmed, Originator::Remote);
    emitState(CallState::Stream, Originator::Remote);
  }
  // A hang-up during WaitingAck set this flag; the BYE goes out now that the ACK has arrived.
  if (byeAfterAck_) {
    byeAfterAck_ = false;
    sendBye();
  }
}

void WsCall::onCancel(const SipMessage &cancel) {
  Q_UNUSED(cancel);
  // A CANCEL is answered with 487 to the INVITE only while the call is unanswered. If the media
  // work is still running in Answering, runAnswer finds the call ended and sends nothing.
  if (phase_ != Phase::Ringing && phase_ != Phase::Answering) return;  // too late: already answered
  sendFinal(487);
  finish(CallState::Failed, Originator::Remote, nameCause(causes::kCanceled));
}

// ---- in the dialog ----

void WsCall::onInDialogRequest(const SipMessage &request) {
  const QString method = request.method();
  if (method == QLatin1String("ACK")) {
    // ACK skips the CSeq check: it carries the INVITE's number, not a new one.
    onAck(request);
    return;
  }
  if (!agent_ || !agent_->transactions_) return;
  const auto respondWith = [&](int status) {
    SipMessage r = makeResponse(request, status, localTag_);
    r.addHeader(QStringLiteral("User-Agent"), agent_->settings_.userAgent);
    if (status == 405 || status == 501) r.addHeader(QStringLiteral("Allow"), allowInCalls());
    agent_->transactions_->respond(request, r);
  };
  const quint32 cseq = request.cseqNumber();
  // remoteCSeq_ 0 means no request has been seen yet, as for an outgoing call, and then any number
  // is taken. Otherwise a lower number is refused with 500. An equal number passes.
  if (remoteCSeq_ != 0 && cseq < remoteCSeq_) {
    respondWith(500);
    return;
  }
  remoteCSeq_ = cseq;
  if (method == QLatin1String("BYE")) {
    respondWith(200);
    // BYE is always answered with 200, even on an ended call. Before the ACK was expected it means
    // the caller gave up, so the call fails as canceled.
    if (isEnded()) return;
    const bool answered = phase_ == Phase::Confirmed || phase_ == Phase::WaitingAck;
    finish(answered ? CallState::Ended : CallState::Failed, Originator::Remote, nameCause(answered ? causes::kTerminated : causes::kCanceled));
    return;
  }
  if (isEnded()) {
    respondWith(481);
    return;
  }
  if (method == QLatin1String("INVITE") || method == QLatin1String("UPDATE")) {
    // Only one offer may be in progress at a time. An offer of ours, an offer of the peer still
    // being answered, or an INVITE's 2xx still waiting for its ACK answers a new offer with 491.
    if (offerPending_ || peerOfferPending_ || (method == QLatin1String("INVITE") && ackExpected_)) {
      respondWith(491);
      return;
    }
    // A refreshed target, as a re-INVITE or UPDATE may carry.
    if (const auto contact = parseNameAddr(request.firstValue(QStringLiteral("Contact"))))
      remoteTarget_ = contact->uri;
    runOfferFromPeer(request);
    return;
  }
  if (method == QLatin1String("NOTIFY")) {
    respondWith(200);
    onNotify(request);
    return;
  }
  if (method == QLatin1String("REFER")) {
    onRefer(request);
    return;
  }
  // These methods are acknowledged without being acted on.
  if (method == QLatin1String("INFO") || method == QLatin1String("MESSAGE") || method == QLatin1String("OPTIONS")) {
    respondWith(200);
    return;
  }
  respondWith(501);
}

QCoro::Task<void> WsCall::runOfferFromPeer(SipMessage request) {
  auto self = shared_from_this();
  const bool invite = request.method() == QLatin1String("INVITE");
  const QByteArray offer = request.body();
  QString sdp;
  // peerOfferPending_ makes INVITE/UPDATE glare and syncHold wait until this offer is answered or
  // refused.
  peerOfferPending_ = true;
  try {
    // An UPDATE without SDP gets a 2xx without a body. A re-INVITE without SDP gets our offer, and
    // the answer comes in the ACK.
    if (looksLikeSdp(offer)) {
      sdp = co_await media_->answerOffer(QString::fromUtf8(offer), localDirection());
    } else if (invite) {
      // A re-INVITE without an offer (a session refresh): we offer, the ACK answers.
      sdp = co_await media_->createOffer(localDirection());
      offerInAck_ = true;
    }
  } catch (const MediaError &e) {
    peerOfferPending_ = false;
    if (isEnded() || !agent_) co_return;
    SipMessage r = makeResponse(request, 488, localTag_);
    agent_->transactions_->respond(request, r);
    qCWarning(lcSip) << "peer's offer refused:" << e.cause();
    co_return;
  } catch (const std::exception &e) {
    peerOfferPending_ = false;
    if (isEnded() || !agent_) co_return;
    agent_->transactions_->respond(request, makeResponse(request, 500, localTag_));
    qCWarning(lcSip) << "peer's offer failed:" << e.what();
    co_return;
  }
  peerOfferPending_ = false;
  if (isEnded() || !agent_) co_return;
  send2xx(request, sdp.toUtf8());
  // Hold state follows only the offers the peer sends. Example: a sendonly offer while not held
  // emits Hold, and a later sendrecv offer emits Unhold.
  if (!looksLikeSdp(offer)) co_return;
  const bool heldNow = sdpMeansRemoteHold(offer);
  if (heldNow != remoteHold_) {
    remoteHold_ = heldNow;
    emitState(heldNow ? CallState::Hold : CallState::Unhold, Originator::Remote);
  }
}

void WsCall::onNotify(const SipMessage &notify) {
  // Only NOTIFYs for our own REFER, with an Event starting with "refer", are read; any other
  // NOTIFY has already been answered with 200.
  if (!referSent_) return;
  if (!notify.header(QStringLiteral("Event")).startsWith(QLatin1String("refer"), Qt::CaseInsensitive)) return;
  // The body is a status line of the transfer target's call: "SIP/2.0 200 OK".
  const QString frag = QString::fromUtf8(notify.body()).section(QLatin1Char('\n'), 0, 0).trimmed();
  // Example: "SIP/2.0 180 Ringing" gives 180 and is ignored as progress. "SIP/2.0 200 OK" ends our
  // call. "SIP/2.0 486 Busy Here" is logged and the call stays.
  const int status = frag.section(QLatin1Char(' '), 1, 1).toInt();
  if (status < 200) return;
  referSent_ = false;
  if (status < 300) {
    // The transfer went through: our part of the call is over.
    sendBye();
    finish(CallState::Ended, Originator::Local, nameCause(causes::kTerminated));
  } else {
    qCInfo(lcSip) << "transfer failed:" << frag;
  }
}

void WsCall::onRefer(const SipMessage &refer) {
  const auto referTo = parseNameAddr(refer.header(QStringLiteral("Refer-To")));
  const auto respondWith = [&](int status) {
    agent_->transactions_->respond(refer, makeResponse(refer, status, localTag_));
  };
  // 400 when Refer-To cannot be parsed; 488 when it is not a SIP URI or the call is not confirmed.
  if (!referTo || !parseSipUri(referTo->uri) || phase_ != Phase::Confirmed) {
    respondWith(referTo ? 488 : 400);
    return;
  }
  respondWith(202);
  emitState(CallState::Refer, Originator::Remote);
  std::weak_ptr<WsCall> weak = weak_from_this();
  // The NOTIFY sender holds only a weak pointer, so a pending transfer does not keep the call
  // alive. Nothing is sent once the call has ended.
  const auto sendNotify = [weak](int status, const QString &reason, bool final) {
    auto c = weak.lock();
    if (!c || !c->agent_ || !c->agent_->transactions_ || c->isEnded()) return;
    SipMessage n = c->inDialog(QStringLiteral("NOTIFY"));
    n.addHeader(QStringLiteral("Event"), QStringLiteral("refer"));
    n.addHeader(QStringLiteral("Subscription-State"),
                final ? QStringLiteral("terminated;reason=noresource") : QStringLiteral("active;expires=60"));
    c->addCommonHeaders(n);
    n.setBody(QStringLiteral("SIP/2.0 %1 %2\r\n").arg(status).arg(reason).toUtf8(), QStringLiteral("message/sipfrag;version=2.0"));
    c->agent_->transactions_->sendRequest(n, nullptr, nullptr);
  };
  sendNotify(100, QStringLiteral("Trying"), false);
  // Only the URI: headers embedded in Refer-To (Replaces, ...) are not taken over.
  QString target = referTo->uri;
  // Example: "sip:bob@host?Replaces=abc" becomes "sip:bob@host".
  const qsizetype q = target.indexOf(QLatin1Char('?'));
  if (q >= 0) target.truncate(q);
  // The new call's final outcome arrives through its outcome hook and becomes the terminating
  // NOTIFY. If no call can be placed, the NOTIFY is 503 at once.
  auto next = agent_->placeCall(target, [sendNotify](int status, const QString &reason) { sendNotify(status, reason, true); });
  if (!next) sendNotify(503, QStringLiteral("Service Unavailable"), true);
}

// ---- user actions ----

void WsCall::hangup(std::optional<int> statusCode) { endCall(statusCode, std::nullopt); }

void WsCall::endCall(std::optional<int> statusCode, const std::optional<QString> &failure) {
  if (isEnded()) return;
  // The user's hang-up names what happened to the call; a failure names itself.
  const Originator by = failure ? Originator::System : Originator::Local;
  const auto causeOr = [&failure](const QString &cause) { return nameCause(failure.value_or(cause)); };
  switch (phase_) {
    case Phase::Starting:
      finish(CallState::Failed, by, causeOr(causes::kCanceled));
      return;
    case Phase::Inviting:
      if (gotProvisional_)
        sendCancel();
      else
        cancelWanted_ = true;  // a CANCEL may only follow a provisional answer
      finish(CallState::Failed, by, causeOr(causes::kCanceled));
      return;
    case Phase::Ringing:
    case Phase::Answering: {
      // Only a status from 300 to 699 is sent; any other or none gives 480. Example: hangup(486)
      // answers 486, hangup(200) answers 480. Outgoing and established calls ignore the status.
      const int status = statusCode.value_or(480);
      sendFinal(status >= 300 && status <= 699 ? status : 480);
      finish(CallState::Failed, by, causeOr(causes::kRejected));
      return;
    }
    case Phase::WaitingAck:
      // The call is over for the user, but ackExpected_ stays set, so onAck still accepts the ACK
      // and sends the deferred BYE. If the ACK never comes, the ACK timeout sends it. If no ACK is
      // expected, the BYE goes out at once.
      byeAfterAck_ = true;  // a BYE may only follow the ACK (or its time-out)
      {
        // Keep waiting for the ACK even though the call is over for our user.
        const bool expecting = ackExpected_;
        phase_ = Phase::Ended;
        if (media_) media_->close();
        emitState(CallState::Ended, by, causeOr(causes::kTerminated));
        if (!expecting) sendBye();
        if (agent_) agent_->forgetCall(id_);
      }
      return;
    case Phase::Confirmed:
      sendBye();
      finish(CallState::Ended, by, causeOr(causes::kTerminated));
      return;
    case Phase::Ended:
      return;
  }
}

// Ends the call locally with the same signaling as endCall, but emits no event and does not remove
// the call from the agent.
void WsCall::terminateSilently() {
  if (!isEnded()) {
    if (phase_ == Phase::Inviting && gotProvisional_) sendCancel();
    else if (phase_ == Phase::Ringing || phase_ == Phase::Answering) sendFinal(480);
    else if (phase_ == Phase::Confirmed || phase_ == Phase::WaitingAck) sendBye();
  }
  phase_ = Phase::Ended;
  stopRetransmit();
  if (agent_) agent_->clock_->cancel(mediaEndTimer_);
  mediaEndTimer_ = 0;
  ackExpected_ = false;
  if (media_) media_->close();
}

void WsCall::onTransportLost() {
  if (isEnded()) return;
  // A call being set up cannot survive: its transactions are gone. An established call keeps
  // its media; its dialog continues once the transport is back.
  if (phase_ == Phase::Starting || phase_ == Phase::Inviting || phase_ == Phase::Ringing || phase_ == Phase::Answering)
    finish(CallState::Failed, Originator::System, nameCause(causes::kConnectionError));
}

void WsCall::hold() {
  if (isEnded()) return;
  // hold/unhold only record the wanted state. syncHold sends the re-INVITE when no other offer is
  // in progress.
  wantHold_ = true;
  syncHold();
}

void WsCall::unhold() {
  if (isEnded()) return;
  wantHold_ = false;
  syncHold();
}

void WsCall::syncHold() {
  // While an offer is out, nothing is sent. The re-INVITE's response handler calls syncHold again,
  // so the last wanted state wins. Example: hold then unhold in quick succession sends sendonly,
  // and after its 2xx a sendrecv re-INVITE.
  if (phase_ != Phase::Confirmed || offerPending_ || peerOfferPending_ || ackExpected_) return;
  if (wantHold_ == localHold_) return;
  runReinvite(wantHold_ ? MediaDirection::SendOnly : MediaDirection::SendRecv);
}

QCoro::Task<void> WsCall::runReinvite(MediaDirection direction) {
  auto self = shared_from_this();
  offerPending_ = true;
  QString sdp;
  try {
    // Hold sends a sendonly offer, unhold a sendrecv one.
    sdp = co_await media_->createOffer(direction);
  } catch (const std::exception &e) {
    offerPending_ = false;
    qCWarning(lcSip) << "hold offer failed:" << e.what();
    co_return;
  }
  if (isEnded() || !agent_ || !agent_->transactions_) {
    offerPending_ = false;
    co_return;
  }
  SipMessage reinvite = inDialog(QStringLiteral("INVITE"));
  addCommonHeaders(reinvite);
  reinvite.addHeader(QStringLiteral("Allow"), allowInCalls());
  reinvite.setBody(sdp.toUtf8(), kSdpType);
  const bool holding = direction == MediaDirection::SendOnly;
  std::weak_ptr<WsCall> weak = weak_from_this();
  const quint32 cseq = reinvite.cseqNumber();
  agent_->transactions_->sendRequest(
      reinvite,
      [weak, holding, cseq](const SipMessage &r) {
        auto c = weak.lock();
        if (!c || r.status() < 200) return;
        c->offerPending_ = false;
        if (c->isEnded()) return;
        if (r.status() < 300) {
          // ACK of a re-INVITE's 2xx: the CSeq of that re-INVITE.
          SipMessage ack = c->inDialog(QStringLiteral("ACK"));
          // inDialog would put the initial INVITE's number on an ACK, so the re-INVITE's own CSeq
          // is set here.
          ack.setHeader(QStringLiteral("CSeq"), QStringLiteral("%1 ACK").arg(cseq));
          c->agent_->transactions_->sendAck(ack);
          c->localHold_ = holding;
          if (looksLikeSdp(r.body())) c->runRemoteAnswer(r.body(), false);
          c->emitState(holding ? CallState::Hold : CallState::Unhold, Originator::Local);
          c->syncHold();
        } else if (r.status() == 491) {
          // Glare: both sides offered at once. Try again after a random pause.
          const int pause = QRandomGenerator::global()->bounded(2100, 4000);
          c->agent_->clock_->after(std::chrono::milliseconds(pause), nullptr, [weak] {
            if (auto again = weak.lock()) again->syncHold();
          });
        } else if (r.status() == 408 || r.status() == 481) {
          c->sendBye();
          c->finish(CallState::Ended, Originator::System, statusCause(r.status(), r.reason(), causes::kDialogError));
        } else {
          qCInfo(lcSip) << "re-INVITE refused:" << r.status();
          // Any other refusal drops the wish, so a later hold or unhold starts from the state in
          // force.
          c->wantHold_ = c->localHold_;
        }
      },
      [weak](const QString &cause) {
        auto c = weak.lock();
        if (!c) return;
        c->offerPending_ = false;
        c->wantHold_ = c->localHold_;
        qCInfo(lcSip) << "re-INVITE failed:" << cause;
      });
}

void WsCall::mute() {
  // Muting only changes the local media and emits an event; no SIP request is sent.
  if (isEnded() || muted_) return;
  muted_ = true;
  if (media_) media_->setMuted(true);
  emitState(CallState::Muted, Originator::Local);
}

void WsCall::unmute() {
  if (isEnded() || !muted_) return;
  muted_ = false;
  if (media_) media_->setMuted(false);
  emitState(CallState::Unmuted, Originator::Local);
}

void WsCall::sendDtmf(const QString &tones) {
  if (isEnded() || phase_ != Phase::Confirmed || !agent_ || !media_) return;
  // One tone after the other: each waits for the one before (and its gap) to finish.
  const qint64 now = agent_->clock_->elapsed().count();
  qint64 at = qMax(now, dtmfFreeAt_);
  std::weak_ptr<WsCall> weak = weak_from_this();
  for (QChar t : tones) {
    const QChar tone = t.toUpper();
    // Lower-case a–d are accepted as A–D; other characters are skipped without using a slot.
    if (!QStringLiteral("0123456789*#ABCD").contains(tone)) continue;
    agent_->clock_->after(std::chrono::milliseconds(static_cast<int>(at - now)), nullptr, [weak, tone] {
      auto c = weak.lock();
      if (c && !c->isEnded() && c->media_) c->media_->sendDtmf(tone, kDtmfDurationMs, kDtmfGapMs);
    });
    at += kDtmfDurationMs + kDtmfGapMs;
  }
  dtmfFreeAt_ = at;
}

void WsCall::refer(const QString &target) {
  if (phase_ != Phase::Confirmed || !agent_ || !agent_->transactions_) return;
  QString uri = target.trimmed();
  // Example: "bob" becomes "sip:bob@" plus the agent's domain. "sip:200@pbx" is kept as it is. A
  // result that does not parse sends nothing.
  if (!uri.startsWith(QLatin1String("sip:"), Qt::CaseInsensitive) && !uri.startsWith(QLatin1String("sips:"), Qt::CaseInsensitive))
    uri = QStringLiteral("sip:") + uri;
  if (!uri.contains(QLatin1Char('@'))) uri += QLatin1Char('@') + agent_->domain_;
  if (!parseSipUri(uri)) return;
  SipMessage r = inDialog(QStringLiteral("REFER"));
  r.addHeader(QStringLiteral("Refer-To"), QLatin1Char('<') + uri + QLatin1Char('>'));
  r.addHeader(QStringLiteral("Referred-By"), QLatin1Char('<') + agent_->aor_ + QLatin1Char('>'));
  addCommonHeaders(r);
  // referSent_ lets onNotify read the transfer progress. A refusal or transport failure clears it
  // again.
  referSent_ = true;
  std::weak_ptr<WsCall> weak = weak_from_this();
  agent_->transactions_->sendRequest(
      r,
      [weak](const SipMessage &resp) {
        auto c = weak.lock();
        if (!c || resp.status() < 200 || c->isEnded()) return;
        if (resp.status() < 300) {
          // A 2xx only means the peer accepted the REFER. The call ends when a NOTIFY reports the
          // transfer's own 2xx.
          c->emitState(CallState::Refer, Originator::Local, statusCause(resp.status(), resp.reason(), QString()));
        } else {
          c->referSent_ = false;
          qCInfo(lcSip) << "REFER refused:" << resp.status();
        }
      },
      [weak](const QString &) {
        if (auto c = weak.lock()) c->referSent_ = false;
      });
}

}  // namespace tavu::sipua
