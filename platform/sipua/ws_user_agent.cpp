/*
 * Drives a SIP user agent over a WsTransport. start() checks the settings, derives the identity
 * (address of record, a random Via host and Contact), creates the transport and the
 * SipTransactions layer and wires the transport's signals. Incoming data goes from onMessage()
 * through the parser to handleRequest() or handleResponse(), which pass it to a transaction, to a
 * WsCall found by Call-ID and tag, or answer it directly. Registration runs sendRegister() →
 * onRegisterResponse(), with digest retries, 423 handling and a refresh timer. Listener events are
 * queued by deliver() and dropped once stop() bumps generation_; ended calls stay in calls_ until
 * forgetCall() removes them.
 */
#include "platform/sipua/ws_user_agent.h"

#include "platform/sipua/cause_names.h"
#include "platform/sipua/digest_auth.h"
#include "platform/sipua/sip_log.h"
#include "platform/sipua/sip_request_checks.h"
#include "platform/sipua/sip_responses.h"
#include "platform/sipua/sip_text.h"
#include "platform/sipua/ws_call.h"
#include "platform/sipua/ws_transport.h"

#include <QMetaObject>

#include <qcoro/qcorosignal.h>

namespace tavu::sipua {
namespace {

// The first line only: headers may carry credentials.
QString startLine(const SipMessage &m) {
  return m.isRequest() ? m.method() + QLatin1Char(' ') + m.requestUri()
                       : QString::number(m.status()) + QLatin1Char(' ') + m.reason();
}

// The third field is left empty: the cause comes from the status line only.
Cause responseCause(const SipMessage &r) { return Cause{r.status(), r.reason(), std::nullopt}; }

}  // namespace

// A null clock falls back to the system clock.
WsUserAgent::WsUserAgent(MediaFactory &media, std::shared_ptr<Clock> clock, SipTimings timings,
                         QObject *parent)
    : QObject(parent), media_(media), clock_(clock ? std::move(clock) : systemClock()),
      timings_(timings) {}

WsUserAgent::~WsUserAgent() {
  stop();
}

// Every check throws before any state is touched, so bad settings leave an already running agent
// as it was. The agent is then stopped and rebuilt from scratch. The authorization user and
// display name default to the user part of the URI. The registration Call-ID is drawn once per
// run, so every refresh reuses it.
QCoro::Task<void> WsUserAgent::start(UaSettings settings) {
  const auto uri = parseSipUri(settings.sipUri);
  if (!uri || uri->user.isEmpty()) throw UaError("the SIP URI must be sip:user@domain");
  if (settings.registerExpiresSeconds <= 0) throw UaError("the registration expiry must be positive");
  if (settings.connectionRecoveryMinSeconds <= 0 ||
      settings.connectionRecoveryMaxSeconds < settings.connectionRecoveryMinSeconds)
    throw UaError("the connection recovery bounds are not usable");
  stop();

  settings_ = std::move(settings);
  if (settings_.authorizationUser.isEmpty()) settings_.authorizationUser = uri->user;
  if (settings_.displayName.isEmpty()) settings_.displayName = uri->user;
  user_ = uri->user;
  domain_ = uri->host;
  aor_ = QStringLiteral("sip:%1@%2").arg(user_, domain_);
  viaHost_ = randomToken(12) + QStringLiteral(".invalid");
  contact_ = QStringLiteral("sip:%1@%2;transport=ws").arg(randomToken(8), viaHost_);
  regCallId_ = randomToken(20);
  regCSeq_ = 0;
  regExpires_ = settings_.registerExpiresSeconds;
  wantRegistered_ = settings_.registerOnStart;
  running_ = true;

  // A WebSocket URL that no connection can be opened to will not mend itself by waiting: the
  // agent runs without a transport, and the line fails at once with the reason.
  if (const QString urlProblem = WsTransport::checkUrl(settings_.webSocketUrl); !urlProblem.isEmpty()) {
    qCWarning(lcSip).noquote() << user_ << "cannot connect:" << urlProblem;
    const Cause cause{std::nullopt, urlProblem, causes::kConnectionError};
    deliver([cause](UaListener *l) { l->onTransportState(TransportState::Disconnected, cause); });
    if (wantRegistered_)
      deliver([cause](UaListener *l) { l->onRegistrationState(RegistrationState::RegistrationFailed, cause); });
    co_return;
  }

  // Parented to this object, and also closed and released by stop().
  transport_ = new WsTransport(*clock_, timings_, this);
  const bool secure = settings_.webSocketUrl.scheme() == QLatin1String("wss");
  // The transactions layer sends through sendMessage(), and its Via transport name follows the URL
  // scheme.
  transactions_ = std::make_unique<SipTransactions>(
      *clock_, timings_, [this](const SipMessage &m) { return sendMessage(m); }, viaHost_,
      secure ? QStringLiteral("WSS") : QStringLiteral("WS"));
  connect(transport_, &WsTransport::connecting, this,
          [this] { deliver([](UaListener *l) { l->onTransportState(TransportState::Connecting, {}); }); });
  connect(transport_, &WsTransport::connected, this, &WsUserAgent::onConnected);
  connect(transport_, &WsTransport::disconnected, this, &WsUserAgent::onDisconnected);
  connect(transport_, &WsTransport::messageReceived, this, &WsUserAgent::onMessage);
  transport_->open(settings_.webSocketUrl, settings_.connectionRecoveryMinSeconds,
                   settings_.connectionRecoveryMaxSeconds);
  co_return;
}

// The call list is copied because calls may change calls_ while they end. Each call terminates on
// the wire while it can still reach the agent, and only then is detached. A pending unregister()
// is released through unregisterFinished(), so its coroutine does not wait forever.
void WsUserAgent::stop() {
  ++generation_;  // drops every event still queued
  const auto calls = calls_;
  for (const auto &c : calls) c->terminateSilently();
  for (const auto &c : calls) c->detach();
  calls_.clear();
  for (const auto t : std::as_const(forgetTimers_)) clock_->cancel(t);
  forgetTimers_.clear();
  if (transactions_) transactions_->clear();
  clock_->cancel(refreshTimer_);
  clock_->cancel(unregisterTimer_);
  refreshTimer_ = unregisterTimer_ = 0;
  if (transport_) {
    transport_->close();
    transport_->deleteLater();
    transport_ = nullptr;
  }
  transactions_.reset();
  registered_ = false;
  running_ = false;
  if (unregistering_) {
    unregistering_ = false;
    emit unregisterFinished();
  }
}

bool WsUserAgent::isConnected() const { return transport_ && transport_->isConnected(); }

// A registration only counts while the transport is connected.
bool WsUserAgent::isRegistered() const { return registered_ && isConnected(); }

int WsUserAgent::liveCalls() const {
  int n = 0;
  for (const auto &c : calls_)
    if (!c->isEnded()) ++n;
  return n;
}

// Null and duplicate listeners are ignored.
void WsUserAgent::addListener(UaListener *listener) {
  if (listener && !listeners_.contains(listener)) listeners_.push_back(listener);
}

void WsUserAgent::removeListener(UaListener *listener) { listeners_.removeAll(listener); }

// Events are queued, so a listener never runs inside agent code. The generation captured here is
// checked again before each listener, because a listener may call stop() or start(). The listener
// list is copied; a listener removed during delivery is skipped, and one added meanwhile does not
// get this event. A listener that throws is logged, and the rest are still called.
void WsUserAgent::deliver(std::function<void(UaListener *)> event) {
  const quint64 generation = generation_;
  QMetaObject::invokeMethod(
      this,
      [this, generation, event = std::move(event)] {
        if (generation != generation_) return;
        const auto listeners = listeners_;
        for (UaListener *l : listeners) {
          if (generation != generation_) return;
          if (!listeners_.contains(l)) continue;
          try {
            event(l);
          } catch (const std::exception &e) {
            qCWarning(lcSip) << "a listener threw:" << e.what();
          } catch (...) {
            qCWarning(lcSip) << "a listener threw";
          }
        }
      },
      Qt::QueuedConnection);
}

void WsUserAgent::emitCall(const std::shared_ptr<WsCall> &call, CallState state, Originator originator,
                           const Cause &cause) {
  // Listeners see the call through the public Call interface.
  std::shared_ptr<Call> c = call;
  deliver([c, state, originator, cause](UaListener *l) { l->onCallState(c, state, originator, cause); });
}

// The flag changes at once; the listeners hear of it later, through the queue.
void WsUserAgent::setRegistered(bool registered, RegistrationState state, const Cause &cause) {
  registered_ = registered;
  deliver([state, cause](UaListener *l) { l->onRegistrationState(state, cause); });
}

// ---- transport ----

void WsUserAgent::onConnected() {
  // Every new connection registers again while registration is wanted, using the last granted or
  // raised expiry.
  deliver([](UaListener *l) { l->onTransportState(TransportState::Connected, {}); });
  if (wantRegistered_) sendRegister(regExpires_);
}

// Pending transactions fail first, then each call hears of the loss, then the registration is
// dropped. A REGISTER failing with a connection error reports nothing from onRegisterFailure(), so
// the loss of registration is reported here. The refresh timer is cancelled because the next
// connection registers anew.
void WsUserAgent::onDisconnected(int closeCode, const QString &reason) {
  qCInfo(lcSip) << "transport closed" << closeCode << reason;
  clock_->cancel(refreshTimer_);
  refreshTimer_ = 0;
  if (transactions_) transactions_->failAll(causes::kConnectionError);
  for (const auto &c : std::as_const(calls_)) c->onTransportLost();
  if (registered_) setRegistered(false, RegistrationState::Unregistered, Cause{std::nullopt, std::nullopt, causes::kConnectionError});
  // An empty reason is passed on as no reason.
  const Cause cause{closeCode, reason.isEmpty() ? std::nullopt : std::optional<QString>(reason), std::nullopt};
  deliver([cause](UaListener *l) { l->onTransportState(TransportState::Disconnected, cause); });
  // A refused certificate will not go away by trying again soon: the registration has failed,
  // and the reason says why (the transport still retries, in case the server is mended).
  if (closeCode == kTlsHandshakeFailed && wantRegistered_)
    setRegistered(false, RegistrationState::RegistrationFailed, Cause{std::nullopt, reason, causes::kConnectionError});
}

// Returns false when there is no transport or it is not connected.
bool WsUserAgent::sendMessage(const SipMessage &message) {
  if (!transport_) return false;
  qCDebug(lcSip).noquote() << user_ << "->" << startLine(message) << message.header(QStringLiteral("CSeq"));
  return transport_->send(message.serialize());
}

// A malformed request is answered only when the parser kept enough of it to reply, and only a 400
// carries the parser's error in its reason. An exception from a handler is logged and goes no
// further into the signal that delivered the data.
void WsUserAgent::onMessage(const QByteArray &data) {
  const ParseResult parsed = parseSipMessage(data);
  if (!parsed.message) {
    if (parsed.badRequest && canAnswer(*parsed.badRequest)) {
      qCInfo(lcSip) << "malformed request answered" << parsed.status << parsed.error;
      const QString reason = parsed.status == 400 ? QStringLiteral("Bad Request (%1)").arg(parsed.error) : QString();
      sendMessage(makeResponse(*parsed.badRequest, parsed.status, randomToken(10), reason));
    } else {
      qCInfo(lcSip) << "malformed message dropped:" << parsed.error;
    }
    return;
  }
  qCDebug(lcSip).noquote() << user_ << "<-" << startLine(*parsed.message) << parsed.message->header(QStringLiteral("CSeq"));
  try {
    if (parsed.message->isRequest())
      handleRequest(*parsed.message);
    else
      handleResponse(*parsed.message);
  } catch (const std::exception &e) {
    qCWarning(lcSip) << "failed to handle a message:" << e.what();
  }
}

// Without a tag, each response gets a fresh random To tag. Allow is added to 405, 501 and every
// OPTIONS answer.
void WsUserAgent::respond(const SipMessage &request, int status, const QString &toTag, const QString &unsupported) {
  SipMessage r = makeResponse(request, status, toTag.isEmpty() ? randomToken(10) : toTag);
  if (status == 405 || status == 501 || request.method() == QLatin1String("OPTIONS"))
    r.addHeader(QStringLiteral("Allow"), allowFor(request));
  if (!unsupported.isEmpty()) r.addHeader(QStringLiteral("Unsupported"), unsupported);
  if (request.method() == QLatin1String("OPTIONS")) r.addHeader(QStringLiteral("Accept"), QStringLiteral("application/sdp"));
  r.addHeader(QStringLiteral("User-Agent"), settings_.userAgent);
  transactions_->respond(request, r);
}

// Linear scan over all calls; callers pass our own tag, the To tag of a request or the From tag of
// a response.
std::shared_ptr<WsCall> WsUserAgent::findDialog(const QString &callId, const QString &localTag) const {
  for (const auto &c : calls_)
    if (c->callId() == callId && c->localTag() == localTag) return c;
  return nullptr;
}

// A CANCEL is matched to an incoming INVITE by Call-ID and the branch of its top Via; without a
// parsable Via nothing matches.
std::shared_ptr<WsCall> WsUserAgent::findInviteServer(const SipMessage &cancel) const {
  const auto via = parseVia(cancel.firstValue(QStringLiteral("Via")));
  const QString callId = cancel.header(QStringLiteral("Call-ID"));
  for (const auto &c : calls_)
    if (c->direction() == CallDirection::Incoming && c->callId() == callId && via && c->inviteBranch() == via->branch())
      return c;
  return nullptr;
}

// Order matters: retransmissions are absorbed before any check, ACK is never answered, and CANCEL
// is checked before the To tag because it carries no tag of its own.
void WsUserAgent::handleRequest(const SipMessage &request) {
  if (!transactions_) return;
  if (transactions_->absorbRetransmission(request)) return;
  const QString method = request.method();
  if (const auto refusal = inspectRequest(request)) {
    if (method != QLatin1String("ACK")) respond(request, refusal->status, {}, refusal->unsupported);
    return;
  }
  const auto to = parseNameAddr(request.header(QStringLiteral("To")));
  const auto from = parseNameAddr(request.header(QStringLiteral("From")));
  if (!to || !from) {
    if (method != QLatin1String("ACK")) respond(request, 400);
    return;
  }
  const QString callId = request.header(QStringLiteral("Call-ID"));

  if (method == QLatin1String("ACK")) {
    if (auto c = findDialog(callId, to->tag())) c->onInDialogRequest(request);
    return;
  }
  if (method == QLatin1String("CANCEL")) {
    if (auto c = findInviteServer(request)) {
      respond(request, 200, c->localTag());
      c->onCancel(request);
    } else {
      respond(request, 481);
    }
    return;
  }
  if (!to->tag().isEmpty()) {
    if (auto c = findDialog(callId, to->tag())) {
      c->onInDialogRequest(request);
    } else {
      respond(request, 481);
    }
    return;
  }
  if (method == QLatin1String("INVITE")) {
    // An empty body is accepted (the offer then comes from us); any other body must be SDP or the
    // INVITE gets 415.
    if (request.body().isEmpty() == false && !request.header(QStringLiteral("Content-Type")).startsWith(QLatin1String("application/sdp"), Qt::CaseInsensitive)) {
      respond(request, 415);
      return;
    }
    MediaConfig config;
    config.iceServers = settings_.iceServers;
    auto call = std::make_shared<WsCall>(this, CallDirection::Incoming, media_.create(config));
    call->startIncoming(request);
    // The call is listed only after startIncoming() has read the INVITE, under the id it then
    // reports.
    calls_.insert(call->id(), call);
    return;
  }
  if (method == QLatin1String("OPTIONS")) {
    respond(request, 200);
    return;
  }
  // BYE, UPDATE, NOTIFY and REFER are served inside a call only.
  respond(request, 481);
}

// Only responses no transaction claims reach the stray 2xx path.
void WsUserAgent::handleResponse(const SipMessage &response) {
  if (!transactions_) return;
  if (transactions_->takeResponse(response)) return;
  // A 2xx to an INVITE outlives its transaction (repeats, forks, a 2xx that crossed our CANCEL).
  if (response.status() >= 200 && response.status() < 300 && response.cseqMethod() == QLatin1String("INVITE")) {
    const auto from = parseNameAddr(response.header(QStringLiteral("From")));
    if (from) {
      // Our tag is the From tag of a response to our INVITE.
      if (auto c = findDialog(response.header(QStringLiteral("Call-ID")), from->tag())) {
        c->onStray2xx(response);
        return;
      }
    }
  }
  qCDebug(lcSip) << "response without a transaction dropped:" << response.status();
}

// ---- registration ----

SipMessage WsUserAgent::newRequest(const QString &method, const QString &requestUri) const {
  // Every request starts with Max-Forwards 70.
  SipMessage m = SipMessage::request(method, requestUri);
  m.addHeader(QStringLiteral("Max-Forwards"), QStringLiteral("70"));
  return m;
}

// From carries the tag of the current registration and To carries none; the expiry is stated both
// on the Contact and in Expires.
SipMessage WsUserAgent::buildRegister(int expires) const {
  SipMessage r = newRequest(QStringLiteral("REGISTER"), QStringLiteral("sip:") + domain_);
  NameAddr self{settings_.displayName, aor_, {}};
  NameAddr from = self;
  from.params.push_back({QStringLiteral("tag"), regFromTag_});
  r.addHeader(QStringLiteral("From"), from.toString());
  r.addHeader(QStringLiteral("To"), self.toString());
  r.addHeader(QStringLiteral("Call-ID"), regCallId_);
  r.addHeader(QStringLiteral("CSeq"), QStringLiteral("%1 REGISTER").arg(regCSeq_));
  r.addHeader(QStringLiteral("Contact"), QStringLiteral("<%1>;expires=%2").arg(contact_).arg(expires));
  r.addHeader(QStringLiteral("Expires"), QString::number(expires));
  r.addHeader(QStringLiteral("Allow"), allowOutsideCalls());
  r.addHeader(QStringLiteral("User-Agent"), settings_.userAgent);
  return r;
}

// expires is captured so the response handlers know whether this was the un-REGISTER (0).
void WsUserAgent::sendRegisterMessage(const SipMessage &r, int expires) {
  transactions_->sendRequest(
      r, [this, expires](const SipMessage &resp) { onRegisterResponse(resp, expires); },
      [this, expires](const QString &cause) { onRegisterFailure(cause, expires); });
}

// A fresh REGISTER gets a new From tag, the next CSeq and a reset authorization count; without a
// connection nothing is sent.
void WsUserAgent::sendRegister(int expires) {
  if (!transactions_ || !isConnected()) return;
  clock_->cancel(refreshTimer_);
  refreshTimer_ = 0;
  regAuthAttempts_ = 0;
  regFromTag_ = randomToken(10);
  ++regCSeq_;
  sendRegisterMessage(buildRegister(expires), expires);
}

// The first parsable challenge is taken unless a SHA-256 one follows. Attempts go 0→1 on any
// challenge, then to 2 and 3 only when the server marks the nonce stale; at 3 the retry is
// refused. The Via and old credentials are removed and the CSeq is raised by one before the digest
// is computed with a fresh cnonce and a nonce count of 1.
bool WsUserAgent::authorize(SipMessage &request, const SipMessage &challengeResponse, int &attempts) {
  const bool proxy = challengeResponse.status() == 407;
  const QString challengeHeader = proxy ? QStringLiteral("Proxy-Authenticate") : QStringLiteral("WWW-Authenticate");
  std::optional<DigestChallenge> challenge;
  for (const QString &v : challengeResponse.headerValues(challengeHeader)) {
    auto c = parseDigestChallenge(v);
    // Prefer the stronger algorithm when the server offers both.
    if (c && (!challenge || c->algorithm == QLatin1String("SHA-256"))) challenge = c;
  }
  if (!challenge) return false;
  // One try per challenge; a second only when the server says our nonce was merely stale.
  if (attempts >= 1 && !challenge->stale) return false;
  if (attempts >= 3) return false;
  ++attempts;
  request.removeHeader(QStringLiteral("Via"));
  request.removeHeader(QStringLiteral("Authorization"));
  request.removeHeader(QStringLiteral("Proxy-Authorization"));
  const quint32 cseq = request.cseqNumber() + 1;
  request.setHeader(QStringLiteral("CSeq"), QStringLiteral("%1 %2").arg(cseq).arg(request.method()));
  request.addHeader(proxy ? QStringLiteral("Proxy-Authorization") : QStringLiteral("Authorization"),
                    digestAuthorization(*challenge, {settings_.authorizationUser, settings_.password}, request.method(),
                                        request.requestUri(), randomToken(16), 1));
  return true;
}

// Provisional responses are ignored. When authorize() refuses, a 401 or 407 falls through and ends
// as a failed registration or, for expiry 0, as unregistered.
void WsUserAgent::onRegisterResponse(const SipMessage &response, int expires) {
  const int status = response.status();
  if (status < 200) return;
  if (status == 401 || status == 407) {
    // The same REGISTER again, with the next CSeq and our credentials.
    SipMessage r = buildRegister(expires);
    if (authorize(r, response, regAuthAttempts_)) {
      // Keeps regCSeq_ in step with the raised CSeq, so the next REGISTER counts on from it.
      regCSeq_ = r.cseqNumber();
      sendRegisterMessage(r, expires);
      return;
    }
  }
  // Example: asked 60, answered Min-Expires 120: the REGISTER is sent again with 120, which is
  // also kept for refreshes. A value not above the request or above 86400 ends in failure.
  if (status == 423 && expires > 0) {
    const int minExpires = response.header(QStringLiteral("Min-Expires")).toInt();
    if (minExpires > expires && minExpires <= 86400) {
      regExpires_ = minExpires;
      sendRegister(minExpires);
      return;
    }
  }
  if (expires == 0) {
    // The un-REGISTER: whatever the answer, we are no longer registered here.
    clock_->cancel(unregisterTimer_);
    unregisterTimer_ = 0;
    setRegistered(false, RegistrationState::Unregistered, responseCause(response));
    if (unregistering_) {
      unregistering_ = false;
      emit unregisterFinished();
    }
    return;
  }
  // The expiry on the Contact that is ours wins, then the Expires header, then the requested
  // value. Example: asked 600, Contact answered expires=300, refresh in 268 s.
  if (status >= 200 && status < 300) {
    int granted = expires;
    for (const QString &c : response.headerValues(QStringLiteral("Contact"))) {
      const auto addr = parseNameAddr(c);
      if (!addr || addr->uri != contact_) continue;
      if (const auto e = paramValue(addr->params, QStringLiteral("expires"))) granted = e->toInt();
    }
    if (granted <= 0) granted = response.header(QStringLiteral("Expires")).toInt();
    if (granted <= 0) granted = expires;
    scheduleRefresh(granted);
    setRegistered(true, RegistrationState::Registered, responseCause(response));
    return;
  }
  setRegistered(false, RegistrationState::RegistrationFailed, responseCause(response));
}

// Only a timeout is reported, as 408; for the un-REGISTER any failure ends the wait.
void WsUserAgent::onRegisterFailure(const QString &cause, int expires) {
  if (expires == 0) {
    registered_ = false;
    if (unregistering_) {
      unregistering_ = false;
      emit unregisterFinished();
    }
    return;
  }
  if (cause == causes::kRequestTimeout)
    setRegistered(false, RegistrationState::RegistrationFailed, Cause{408, QStringLiteral("Request Timeout"), cause});
  // A lost transport is reported by the transport event; the new connection registers again.
}

// Example: 600 s refreshes after 568 s, 60 s after 30 s, 1 s after 1 s.
void WsUserAgent::scheduleRefresh(int seconds) {
  clock_->cancel(refreshTimer_);
  // Well before expiry: half-way for short grants, 32 s early for long ones.
  const int refreshIn = seconds > 64 ? seconds - 32 : qMax(1, seconds / 2);
  refreshTimer_ = clock_->after(std::chrono::milliseconds(refreshIn * 1000), nullptr, [this] {
    refreshTimer_ = 0;
    if (wantRegistered_) sendRegister(regExpires_);
  });
}

// Without a live registration this returns at once. Callers arriving while the un-REGISTER is out
// share it and all wait for unregisterFinished(); the timer ends the wait after unregisterWaitMs
// if no answer comes.
QCoro::Task<void> WsUserAgent::unregister() {
  wantRegistered_ = false;
  clock_->cancel(refreshTimer_);
  refreshTimer_ = 0;
  if (!running_ || !isConnected() || !registered_) {
    registered_ = false;
    co_return;
  }
  if (!unregistering_) {
    unregistering_ = true;
    sendRegister(0);
    unregisterTimer_ = clock_->after(std::chrono::milliseconds(timings_.unregisterWaitMs), nullptr, [this] {
      unregisterTimer_ = 0;
      registered_ = false;
      if (unregistering_) {
        unregistering_ = false;
        emit unregisterFinished();
      }
    });
  }
  co_await qCoro(this, &WsUserAgent::unregisterFinished);
}

// ---- calls ----

std::shared_ptr<Call> WsUserAgent::call(const QString &target, const CallOptions &options) {
  Q_UNUSED(options);  // audio only: there is nothing else to offer
  return placeCall(target, nullptr);
}

// The target is normalised: "alice" becomes "sip:alice@" plus our domain, and "sip:bob@host" is
// kept. Null is returned when the agent is not running or connected, or the text does not parse.
// The call is listed before startOutgoing() so its first responses and events find it.
std::shared_ptr<WsCall> WsUserAgent::placeCall(const QString &target, std::function<void(int, const QString &)> onOutcome) {
  if (!running_ || !isConnected()) return nullptr;
  QString text = target.trimmed();
  if (!text.startsWith(QLatin1String("sip:"), Qt::CaseInsensitive) &&
      !text.startsWith(QLatin1String("sips:"), Qt::CaseInsensitive))
    text = QStringLiteral("sip:") + text;
  if (!text.contains(QLatin1Char('@'))) text += QLatin1Char('@') + domain_;
  const auto uri = parseSipUri(text);
  if (!uri) return nullptr;
  MediaConfig config;
  config.iceServers = settings_.iceServers;
  auto call = std::make_shared<WsCall>(this, CallDirection::Outgoing, media_.create(config));
  if (onOutcome) call->setOutcomeHook(std::move(onOutcome));
  call->prepareOutgoing(*uri, text);
  calls_.insert(call->id(), call);
  call->startOutgoing();
  return call;
}

// The call is removed only if it is still ended when the timer fires. The generation check keeps a
// timer set before stop() from touching calls of a later run.
void WsUserAgent::forgetCall(const QString &id) {
  // Kept a while after it ends, to absorb late answers and repeats.
  forgetTimers_ << clock_->after(std::chrono::milliseconds(timings_.transactionTimeoutMs()), nullptr, [this, id, generation = generation_] {
    if (generation != generation_) return;
    auto it = calls_.find(id);
    if (it != calls_.end() && (*it)->isEnded()) {
      (*it)->detach();
      calls_.erase(it);
    }
  });
}

}  // namespace tavu::sipua

#include "moc_ws_user_agent.cpp"
