/*
 * Provides a scripted SIP end that talks over a WebSocket, either accepting connections as a
 * server or dialling a proxy as a client. Every text frame it receives is kept, and each one that
 * parses is added to received_ with a matching taken_ flag. next() hands each message to one
 * caller only, while saw() just looks. reply() and inDialog() build responses and in-dialog
 * requests from a stored INVITE using the fixed tag_ and contact_, and outgoing text goes to the
 * most recently attached socket. contact_ is set only by connectAndRegister; until then a
 * placeholder contact is used.
 */
#include "scripted_peer.h"

#include "platform/sipua/digest_auth.h"
#include "platform/sipua/sip_responses.h"
#include "platform/sipua/sip_text.h"

#include <QTest>
#include <QWebSocket>
#include <QWebSocketHandshakeOptions>
#include <QWebSocketServer>

namespace tavu::sipua::testing {

// One random tag for the peer's whole life, shared by every response and in-dialog request it
// builds.
ScriptedPeer::ScriptedPeer() : tag_(randomToken(8)) {}

ScriptedPeer::~ScriptedPeer() {
  // abort drops the connection without a WebSocket close handshake.
  if (socket_) socket_->abort();
}

void ScriptedPeer::attach(QWebSocket *s) {
  // The newest socket replaces socket_ for sending; connections_ counts every socket attached.
  socket_ = s;
  ++connections_;
  connect(s, &QWebSocket::textMessageReceived, this, [this](const QString &text) {
    // The raw text is kept even when it does not parse. Only parsed messages enter received_, and
    // taken_ grows with it, so both lists keep the same length.
    texts_ << text.toUtf8();
    const ParseResult r = parseSipMessage(texts_.back());
    if (r.message) {
      received_ << *r.message;
      taken_ << false;
    }
  });
}

QUrl ScriptedPeer::listenSecure(const QSslConfiguration &tls) {
  server_ = std::make_unique<QWebSocketServer>(QStringLiteral("peer"), QWebSocketServer::SecureMode);
  server_->setSslConfiguration(tls);
  QUrl url = listenOn();
  url.setScheme(QStringLiteral("wss"));
  return url;
}

QUrl ScriptedPeer::listen() {
  server_ = std::make_unique<QWebSocketServer>(QStringLiteral("peer"), QWebSocketServer::NonSecureMode);
  return listenOn();
}

QUrl ScriptedPeer::listenOn() {
  server_->setSupportedSubprotocols({QStringLiteral("sip")});
  // Port 0 lets the system pick a free port on loopback; the returned URL reads it back from
  // serverPort.
  server_->listen(QHostAddress::LocalHost, 0);
  connect(server_.get(), &QWebSocketServer::newConnection, this, [this] {
    // Drains every pending connection. Each socket is parented to the peer, so it is freed with
    // it.
    while (QWebSocket *s = server_->nextPendingConnection()) {
      s->setParent(this);
      attach(s);
    }
  });
  return QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(server_->serverPort()));
}

bool ScriptedPeer::waitConnected(int ms) {
  // True only once a socket is attached and fully connected within ms.
  return QTest::qWaitFor([this] { return socket_ && socket_->state() == QAbstractSocket::ConnectedState; }, ms);
}

void ScriptedPeer::dropConnection() {
  if (socket_) socket_->abort();
}

void ScriptedPeer::sendRaw(const QByteArray &text) {
  if (socket_) socket_->sendTextMessage(QString::fromUtf8(text));
}

// Scans the messages oldest first, marks the first untaken match as taken and returns a copy. It
// returns nullopt if nothing matches before ms runs out.
std::optional<SipMessage> ScriptedPeer::next(const std::function<bool(const SipMessage &)> &match, int ms) {
  std::optional<SipMessage> found;
  (void)QTest::qWaitFor(
      [&] {
        for (qsizetype i = 0; i < received_.size(); ++i) {
          if (taken_[i] || !match(received_[i])) continue;
          taken_[i] = true;
          found = received_[i];
          return true;
        }
        return false;
      },
      ms);
  return found;
}

bool ScriptedPeer::saw(const std::function<bool(const SipMessage &)> &match, int ms) {
  // Like next but marks nothing, so a later next can still take the message.
  return QTest::qWaitFor(
      [&] {
        for (qsizetype i = 0; i < received_.size(); ++i)
          if (!taken_[i] && match(received_[i])) return true;
        return false;
      },
      ms);
}

std::optional<SipMessage> ScriptedPeer::nextRequest(const QString &method, int ms) {
  return next([&](const SipMessage &m) { return m.isRequest() && m.method() == method; }, ms);
}

std::optional<SipMessage> ScriptedPeer::nextResponse(int status, const QString &cseqMethod, int ms) {
  // Matching on the CSeq method tells apart, say, a 200 for INVITE from a 200 for UPDATE.
  return next([&](const SipMessage &m) { return m.isResponse() && m.status() == status && m.cseqMethod() == cseqMethod; }, ms);
}

// For 101 to 299 the response copies the request's Record-Route entries and adds a Contact. For
// example, 183 and 200 get them, while 100 and 486 get neither.
SipMessage ScriptedPeer::reply(const SipMessage &request, int status, const QByteArray &sdp) const {
  SipMessage r = makeResponse(request, status, tag_);
  if (status > 100 && status < 300) {
    for (const QString &rr : request.headerValues(QStringLiteral("Record-Route"))) r.addHeader(QStringLiteral("Record-Route"), rr);
    r.addHeader(QStringLiteral("Contact"),
                QStringLiteral("<%1>").arg(contact_.isEmpty() ? QStringLiteral("sip:peer@peer.invalid;transport=ws") : contact_));
  }
  // An empty sdp leaves the response without a body.
  if (!sdp.isEmpty()) r.setBody(sdp, QStringLiteral("application/sdp"));
  return r;
}

SipMessage ScriptedPeer::inDialog(const SipMessage &invite, const QString &method, int cseq) const {
  const auto contact = parseNameAddr(invite.headerValues(QStringLiteral("Contact")).value(0));
  SipMessage m = SipMessage::request(method, contact ? contact->uri : invite.requestUri());
  const QString host = contact_.isEmpty() ? QStringLiteral("peer.invalid") : contact_.section(QLatin1Char('@'), 1).section(QLatin1Char(';'), 0, 0);
  m.addHeader(QStringLiteral("Via"), QStringLiteral("SIP/2.0/WS %1;branch=z9hG4bK%2").arg(host, randomToken(12)));
  // Each Record-Route of the INVITE becomes a Route, in the same order.
  for (const QString &rr : invite.headerValues(QStringLiteral("Record-Route"))) m.addHeader(QStringLiteral("Route"), rr);
  m.addHeader(QStringLiteral("Max-Forwards"), QStringLiteral("70"));
  // From and To are swapped from the INVITE. The peer's side gets tag_, the same value reply()
  // passes to makeResponse, so requests and responses name one dialog.
  m.addHeader(QStringLiteral("From"), invite.header(QStringLiteral("To")) + QStringLiteral(";tag=") + tag_);
  m.addHeader(QStringLiteral("To"), invite.header(QStringLiteral("From")));
  m.addHeader(QStringLiteral("Call-ID"), invite.header(QStringLiteral("Call-ID")));
  m.addHeader(QStringLiteral("CSeq"), QStringLiteral("%1 %2").arg(cseq).arg(method));
  m.addHeader(QStringLiteral("Contact"),
              QStringLiteral("<%1>").arg(contact_.isEmpty() ? QStringLiteral("sip:peer@peer.invalid;transport=ws") : contact_));
  return m;
}

bool ScriptedPeer::connectAndRegister(const QUrl &proxy, const QString &user, const QString &password,
                                      const QString &domain) {
  // The socket is parented to the peer, so it is freed with it.
  auto *s = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
  attach(s);
  QWebSocketHandshakeOptions options;
  options.setSubprotocols({QStringLiteral("sip")});
  s->open(proxy, options);
  if (!waitConnected()) return false;
  // A random .invalid host for Via and Contact; contact_ is set here before the first REGISTER.
  const QString host = randomToken(10) + QStringLiteral(".invalid");
  contact_ = QStringLiteral("sip:%1@%2;transport=ws").arg(user, host);
  // Both REGISTERs share this Call-ID and use CSeq 1 then 2; each gets a fresh From tag.
  const QString callId = randomToken(16);
  const auto makeRegister = [&](int cseq) {
    SipMessage r = SipMessage::request(QStringLiteral("REGISTER"), QStringLiteral("sip:") + domain);
    r.addHeader(QStringLiteral("Via"), QStringLiteral("SIP/2.0/WS %1;branch=z9hG4bK%2").arg(host, randomToken(12)));
    r.addHeader(QStringLiteral("Max-Forwards"), QStringLiteral("70"));
    r.addHeader(QStringLiteral("From"), QStringLiteral("<sip:%1@%2>;tag=%3").arg(user, domain, randomToken(6)));
    r.addHeader(QStringLiteral("To"), QStringLiteral("<sip:%1@%2>").arg(user, domain));
    r.addHeader(QStringLiteral("Call-ID"), callId);
    r.addHeader(QStringLiteral("CSeq"), QStringLiteral("%1 REGISTER").arg(cseq));
    r.addHeader(QStringLiteral("Contact"), QStringLiteral("<%1>").arg(contact_));
    r.addHeader(QStringLiteral("Expires"), QStringLiteral("300"));
    return r;
  };
  send(makeRegister(1));
  const auto challenge = next([](const SipMessage &m) { return m.isResponse() && m.cseqMethod() == QLatin1String("REGISTER"); });
  // Any answer other than 401 ends here: true only for a 200 without a challenge, false for no
  // answer or any other status.
  if (!challenge || challenge->status() != 401) return challenge && challenge->status() == 200;
  const auto c = parseDigestChallenge(challenge->header(QStringLiteral("WWW-Authenticate")));
  if (!c) return false;
  SipMessage again = makeRegister(2);
  again.addHeader(QStringLiteral("Authorization"),
                  digestAuthorization(*c, {user, password}, QStringLiteral("REGISTER"), again.requestUri(), randomToken(8), 1));
  send(again);
  const auto ok = next([](const SipMessage &m) { return m.isResponse() && m.cseqMethod() == QLatin1String("REGISTER"); });
  // Success needs a 200 to the second REGISTER.
  return ok && ok->status() == 200;
}

}  // namespace tavu::sipua::testing

#include "moc_scripted_peer.cpp"
