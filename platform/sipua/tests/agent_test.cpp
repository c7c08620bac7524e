// The agent against a scripted peer on a loopback WebSocket, with the SIP timers on a manual
// clock: registration and its refresh, the challenges, time-outs, bad input, recovery, and the
// call cases whose timing matters.
#include "platform/sipua/testing/fake_media.h"
#include "platform/sipua/sip_text.h"
#include "platform/sipua/testing/recording_listener.h"
#include "platform/sipua/ws_transport.h"
#include "platform/sipua/ws_user_agent.h"
#include "platform/timing/testing/manual_clock.h"
#include "scripted_peer.h"
#include "tests/suites/test_suite.h"

#include <QProcess>
#include <QSslConfiguration>
#include <QSslError>
#include <QSslKey>
#include <QTemporaryDir>
#include <QTest>

using namespace tavu::sipua;
using namespace tavu::sipua::testing;
using tavu::testing::ManualClock;

namespace {

// A digest challenge with qop auth; the same text serves the first and a repeated challenge, and
// the stale-nonce test sends a second nonce to see which one the agent uses.
const QString kChallenge =
    QStringLiteral("Digest realm=\"tavu.test\", nonce=\"n1\", qop=\"auth\", algorithm=MD5");

// Fixed session id 77 and version 1, so every offer a test sends has the same text.
QByteArray offer(MediaDirection d = MediaDirection::SendRecv) { return FakeMediaSession::makeSdp(d, 77, 1).toUtf8(); }

// A request as the peer writes it on the wire: the request line, the headers every request
// carries (the given To) and `extra` header lines.
QByteArray wire(const QByteArray &requestLine, const QByteArray &cseqMethod, const QByteArray &extra = {},
                const QByteArray &to = "<sip:1001@tavu.test>") {
  // The fixed branch z9hG4bKv and Call-ID v are what refusal checks compare against. The extra
  // lines come before the blank line that ends the headers; anything appended after it becomes the
  // body.
  return requestLine + "\r\nVia: SIP/2.0/WS p.invalid;branch=z9hG4bKv\r\nFrom: <sip:1002@tavu.test>;tag=1\r\nTo: " + to +
         "\r\nCall-ID: v\r\nCSeq: 1 " + cseqMethod + "\r\n" + extra + "\r\n";
}

// The values of the header lines of that name in a text the agent wrote.
QStringList headerLines(const QByteArray &text, const QByteArray &name) {
  QStringList values;
  // Lines still end in \r, which trimmed() removes; only the full "Name: " form matches, so
  // compact forms such as "i:" are not counted.
  for (const QByteArray &line : text.split('\n'))
    if (line.startsWith(name + ": ")) values << QString::fromUtf8(line.mid(name.size() + 2)).trimmed();
  return values;
}

// A server certificate made for this run, signed by nobody the agent trusts.
std::optional<QSslConfiguration> untrustedServer(const QString &dir) {
  QProcess openssl;
  openssl.start(QStringLiteral("openssl"),
                {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                 QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                 QStringLiteral("-keyout"), dir + QStringLiteral("/key.pem"), QStringLiteral("-out"),
                 dir + QStringLiteral("/cert.pem"), QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"),
                 QStringLiteral("/CN=localhost"), QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1")});
  // Waits up to 30 s; without a working openssl the caller gets nullopt and fails with its own
  // message.
  if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0) return std::nullopt;
  const auto certificates = QSslCertificate::fromPath(dir + QStringLiteral("/cert.pem"));
  QFile keyFile(dir + QStringLiteral("/key.pem"));
  if (certificates.isEmpty() || !keyFile.open(QIODevice::ReadOnly)) return std::nullopt;
  QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
  tls.setLocalCertificate(certificates.front());
  tls.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Ec));
  // The server side does not ask the agent for a certificate.
  tls.setPeerVerifyMode(QSslSocket::VerifyNone);
  return tls;
}

}  // namespace

class AgentTest : public QObject {
  Q_OBJECT
  std::shared_ptr<ManualClock> clock_;
  FakeMediaFactory media_;
  std::unique_ptr<WsUserAgent> agent_;
  RecordingListener events_;
  std::unique_ptr<ScriptedPeer> peer_;
  QUrl url_;
  // Set by a test before incomingCall to add an Expires header to the INVITE; cleanup empties it.
  QString inviteExpires_;

  // Waits for both ends: the peer's accepted connection and the agent's own connected flag.
  void startAgent(bool registerOnStart = true) {
    UaSettings s;
    s.webSocketUrl = url_;
    s.sipUri = QStringLiteral("sip:1001@tavu.test");
    s.password = QStringLiteral("secret");
    s.registerOnStart = registerOnStart;
    // The refresh test checks that this value, not the granted one, is asked for again.
    s.registerExpiresSeconds = 300;
    QCoro::waitFor(agent_->start(s));
    QVERIFY(peer_->waitConnected());
    QTRY_VERIFY(agent_->isConnected());
  }

  // Answers the REGISTER with a challenge and then 200 (granting `expires`).
  void completeRegistration(int expires = 300) {
    auto first = peer_->nextRequest(QStringLiteral("REGISTER"));
    QVERIFY(first);
    // What the agent serves outside a call, no more.
    QCOMPARE(first->header(QStringLiteral("Allow")), QStringLiteral("INVITE, ACK, CANCEL, BYE, UPDATE, REFER, NOTIFY, OPTIONS"));
    SipMessage challenge = peer_->reply(*first, 401);
    challenge.addHeader(QStringLiteral("WWW-Authenticate"), kChallenge);
    peer_->send(challenge);
    auto second = peer_->nextRequest(QStringLiteral("REGISTER"));
    QVERIFY(second);
    QVERIFY(second->header(QStringLiteral("Authorization")).contains(QLatin1String("response=")));
    // The authenticated retry belongs to the same registration: same Call-ID and the next CSeq
    // number.
    QCOMPARE(second->cseqNumber(), first->cseqNumber() + 1);
    QCOMPARE(second->header(QStringLiteral("Call-ID")), first->header(QStringLiteral("Call-ID")));
    SipMessage ok = peer_->reply(*second, 200);
    // The grant is given on the agent's own Contact, the way a registrar confirms a binding.
    ok.addHeader(QStringLiteral("Contact"), QStringLiteral("<%1>;expires=%2").arg(agent_->contactUri()).arg(expires));
    peer_->send(ok);
    QTRY_VERIFY(events_.hasRegistration(RegistrationState::Registered));
    QVERIFY(agent_->isRegistered());
  }

  // An incoming call from 1002, ringing; returns the call and the INVITE (which carries an
  // offer unless given another body, or none).
  std::pair<std::shared_ptr<Call>, SipMessage> incomingCall(const QByteArray &body = offer()) {
    // An INVITE straight to the agent's contact, with the Via branch, From tag and Call-ID each
    // built from the peer's tag.
    SipMessage invite = SipMessage::request(QStringLiteral("INVITE"), agent_->contactUri());
    invite.addHeader(QStringLiteral("Via"), QStringLiteral("SIP/2.0/WS peer.invalid;branch=z9hG4bKin") + peer_->tag());
    invite.addHeader(QStringLiteral("From"), QStringLiteral("\"Reza\" <sip:1002@tavu.test>;tag=") + peer_->tag());
    invite.addHeader(QStringLiteral("To"), QStringLiteral("<sip:1001@tavu.test>"));
    invite.addHeader(QStringLiteral("Call-ID"), QStringLiteral("in-") + peer_->tag());
    invite.addHeader(QStringLiteral("CSeq"), QStringLiteral("1 INVITE"));
    invite.addHeader(QStringLiteral("Contact"), QStringLiteral("<sip:1002@peer.invalid;transport=ws>"));
    if (!inviteExpires_.isEmpty()) invite.addHeader(QStringLiteral("Expires"), inviteExpires_);
    if (!body.isEmpty()) invite.setBody(body, QStringLiteral("application/sdp"));
    peer_->send(invite);
    // An empty pair means no 180 or no call event came; callers catch it with QVERIFY(call).
    if (!peer_->nextResponse(180, QStringLiteral("INVITE"))) return {};
    if (!QTest::qWaitFor([&] { return events_.incoming() != nullptr; })) return {};
    return {events_.incoming(), invite};
  }

  // The peer's ACK of the agent's 2xx to the INVITE: the To of that 2xx, with the agent's tag.
  SipMessage ackOf(const SipMessage &invite, const QByteArray &sdp = {}) {
    // The first 200 the peer has received; its To carries the tag the agent chose for the dialog.
    const SipMessage twoHundred = [&] {
      for (const auto &m : peer_->received())
        if (m.isResponse() && m.status() == 200) return m;
      return SipMessage();
    }();
    SipMessage a = SipMessage::request(QStringLiteral("ACK"), QStringLiteral("sip:x@y.invalid"));
    // A branch of its own, since the ACK of a 2xx is a new transaction rather than part of the
    // INVITE's.
    a.addHeader(QStringLiteral("Via"), QStringLiteral("SIP/2.0/WS peer.invalid;branch=z9hG4bKack"));
    a.addHeader(QStringLiteral("From"), invite.header(QStringLiteral("From")));
    a.addHeader(QStringLiteral("To"), twoHundred.header(QStringLiteral("To")));
    a.addHeader(QStringLiteral("Call-ID"), invite.header(QStringLiteral("Call-ID")));
    a.addHeader(QStringLiteral("CSeq"), QStringLiteral("1 ACK"));
    if (!sdp.isEmpty()) a.setBody(sdp, QStringLiteral("application/sdp"));
    return a;
  }

  // The next text the agent sends after the first `seen` ones; "" when none comes.
  QByteArray textAfter(qsizetype seen) {
    // Waits up to 5 s of real time; `seen` is an index into every text the agent has sent.
    if (!QTest::qWaitFor([&] { return peer_->texts().size() > seen; }, 5000)) return {};
    return peer_->texts().at(seen);
  }

  // A well-formed OPTIONS is answered 200 as the agent's next message: nothing came in between.
  void answersNextOptions(qsizetype seen) {
    // A new Call-ID and branch keep this OPTIONS from being taken for a repeat of the earlier
    // z9hG4bKv request, whose stored answer would otherwise be sent again.
    peer_->sendRaw(wire("OPTIONS sip:1001@tavu.test SIP/2.0", "OPTIONS").replace("Call-ID: v", "Call-ID: next").replace("z9hG4bKv", "z9hG4bKnext"));
    const QByteArray next = textAfter(seen);
    // The very next text must be this answer, which proves the agent sent nothing for the request
    // before it.
    QVERIFY2(next.startsWith("SIP/2.0 200 OK\r\n"), next.constData());
    QCOMPARE(headerLines(next, "Call-ID"), QStringList{QStringLiteral("next")});
  }

  // The call's last Ended or Failed event.
  const RecordingListener::CallEvent *endOf(const Call *call) const {
    // Searches from the newest event back, so a later Failed after an Ended is the one returned.
    for (auto it = events_.calls.crbegin(); it != events_.calls.crend(); ++it)
      if (it->call.get() == call && (it->state == CallState::Ended || it->state == CallState::Failed)) return &*it;
    return nullptr;
  }

 private slots:
  void init() {
    // Every test gets a new clock, agent, peer and port, so no timer or connection crosses tests.
    clock_ = std::make_shared<ManualClock>();
    // Keep-alive pings need a live peer between ticks; the manual clock jumps, so keep them out.
    SipTimings timings;
    // A day-long interval keeps pings out of every test, since each advance would otherwise have
    // to be met by a live peer.
    timings.keepAliveIntervalMs = 24 * 3600 * 1000;
    agent_ = std::make_unique<WsUserAgent>(media_, clock_, timings);
    agent_->addListener(&events_);
    peer_ = std::make_unique<ScriptedPeer>();
    url_ = peer_->listen();
  }
  void cleanup() {
    // The listener is removed before stop, so events from shutting down are not recorded, and the
    // record is cleared after.
    agent_->removeListener(&events_);
    agent_->stop();
    agent_.reset();
    peer_.reset();
    events_.clear();
    inviteExpires_.clear();
  }

  void rejectsUnusableSettings_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("uri");
    QTest::newRow("no user in the uri") << "wss://pbx.example.com/ws" << "sip:tavu.test";
    QTest::newRow("not a sip uri") << "wss://pbx.example.com/ws" << "tel:1001";
  }
  void rejectsUnusableSettings() {
    QFETCH(QString, url);
    QFETCH(QString, uri);
    UaSettings s;
    s.webSocketUrl = QUrl(url);
    s.sipUri = uri;
    bool threw = false;
    // start throws UaError for settings it cannot use; the coroutine lambda catches it so waitFor
    // can run it to the end.
    QCoro::waitFor([&]() -> QCoro::Task<void> {
      try {
        co_await agent_->start(s);
      } catch (const UaError &) {
        threw = true;
      }
    }());
    QVERIFY(threw);
    // A refused start leaves no connection behind.
    QVERIFY(!agent_->isConnected());
  }

  // A WebSocket URL no connection can be opened to fails the line at once, with the reason as
  // its cause, instead of leaving it registering for good.
  void unusableWebSocketUrlFailsTheLine_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("why");
    QTest::newRow("not valid") << "wss://" << "the WebSocket URL is not valid";
    QTest::newRow("plain ws to a remote host") << "ws://pbx.example.com/ws"
                                               << "ws:// is only allowed to a loopback address; use wss://";
    QTest::newRow("not a websocket") << "https://pbx.example.com" << "the WebSocket URL must use wss://";
  }
  // These URLs do not make start throw; the failure arrives as events, with the same reason on the
  // registration and the transport.
  void unusableWebSocketUrlFailsTheLine() {
    QFETCH(QString, url);
    QFETCH(QString, why);
    UaSettings s;
    s.webSocketUrl = QUrl(url);
    s.sipUri = QStringLiteral("sip:1001@tavu.test");
    s.password = QStringLiteral("secret");
    QCoro::waitFor(agent_->start(s));
    QTRY_VERIFY(events_.hasRegistration(RegistrationState::RegistrationFailed));
    QCOMPARE(events_.registrations.back().second.reasonPhrase, why);
    QVERIFY(events_.hasTransport(TransportState::Disconnected));
    QCOMPARE(events_.transports.back().second.reasonPhrase, why);
    QVERIFY(!agent_->isConnected());
    QVERIFY(!agent_->isRegistered());
    agent_->stop();
  }

  void refreshesBeforeExpiry_data() {
    QTest::addColumn<int>("granted");
    QTest::addColumn<int>("refreshAfter");
    // Two expected refresh times, checked to the millisecond: nothing one ms before, a REGISTER at
    // the time itself.
    QTest::newRow("300 s") << 300 << 268;
    QTest::newRow("short grant") << 60 << 30;
  }
  void refreshesBeforeExpiry() {
    QFETCH(int, granted);
    QFETCH(int, refreshAfter);
    startAgent();
    completeRegistration(granted);
    QCOMPARE(events_.registrations.back().first, RegistrationState::Registered);
    // saw waits 200 ms of real time for a REGISTER that must not come.
    clock_->advance(std::chrono::milliseconds(refreshAfter * 1000 - 1));
    QVERIFY(!peer_->saw([](const SipMessage &m) { return m.method() == QLatin1String("REGISTER"); }, 200));
    clock_->advance(std::chrono::milliseconds(1));
    const auto refresh = peer_->nextRequest(QStringLiteral("REGISTER"));
    QVERIFY(refresh);
    // The refresh asks again for the configured 300 seconds even when the last grant was shorter.
    QVERIFY(refresh->header(QStringLiteral("Contact")).contains(QLatin1String("expires=300")));
  }

  void registrationFailures_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("challengeTwice");
    // A second 401 to credentials just sent means they are wrong; the failure then reports 401.
    QTest::newRow("wrong password: challenged again") << 401 << true;
    QTest::newRow("forbidden") << 403 << false;
    QTest::newRow("server error") << 503 << false;
  }
  void registrationFailures() {
    QFETCH(int, status);
    QFETCH(bool, challengeTwice);
    startAgent();
    auto first = peer_->nextRequest(QStringLiteral("REGISTER"));
    QVERIFY(first);
    SipMessage answer = peer_->reply(*first, challengeTwice ? 401 : status);
    if (challengeTwice) answer.addHeader(QStringLiteral("WWW-Authenticate"), kChallenge);
    peer_->send(answer);
    if (challengeTwice) {
      auto second = peer_->nextRequest(QStringLiteral("REGISTER"));
      QVERIFY(second);
      SipMessage again = peer_->reply(*second, 401);
      again.addHeader(QStringLiteral("WWW-Authenticate"), kChallenge);
      peer_->send(again);
      // No third try with the same credentials.
      QVERIFY(!peer_->saw([](const SipMessage &m) { return m.method() == QLatin1String("REGISTER"); }, 300));
    }
    QTRY_VERIFY(events_.hasRegistration(RegistrationState::RegistrationFailed));
    const Cause cause = events_.registrations.back().second;
    QCOMPARE(cause.statusCode, status);
    // The reason phrase is the one the peer puts in its answer for that status.
    QCOMPARE(cause.reasonPhrase, peer_->reply(*first, status).reason());
    QVERIFY(!agent_->isRegistered());
  }

  void staleNonceIsRetried() {
    startAgent();
    auto first = peer_->nextRequest(QStringLiteral("REGISTER"));
    SipMessage c1 = peer_->reply(*first, 401);
    c1.addHeader(QStringLiteral("WWW-Authenticate"), kChallenge);
    peer_->send(c1);
    auto second = peer_->nextRequest(QStringLiteral("REGISTER"));
    QVERIFY(second);
    SipMessage c2 = peer_->reply(*second, 401);
    // stale=true says only the nonce expired, so the agent retries with n2 instead of treating
    // this as a wrong password.
    c2.addHeader(QStringLiteral("WWW-Authenticate"), QStringLiteral("Digest realm=\"tavu.test\", nonce=\"n2\", stale=true, qop=\"auth\""));
    peer_->send(c2);
    auto third = peer_->nextRequest(QStringLiteral("REGISTER"));
    QVERIFY(third);
    QVERIFY(third->header(QStringLiteral("Authorization")).contains(QLatin1String("nonce=\"n2\"")));
  }

  void registerTimesOut() {
    startAgent();
    QVERIFY(peer_->nextRequest(QStringLiteral("REGISTER")));
    // 32000 ms is 64 * T1 with the default T1 of 500, the transaction timeout that ends the
    // REGISTER as 408.
    clock_->advance(std::chrono::milliseconds(32000));
    QTRY_VERIFY(events_.hasRegistration(RegistrationState::RegistrationFailed));
    QCOMPARE(events_.registrations.back().second.statusCode, 408);
    QCOMPARE(events_.registrations.back().second.cause, QStringLiteral("Request Timeout"));
  }

  void unregisterWaitIsBounded() {
    startAgent();
    completeRegistration();
    bool done = false;
    auto task = agent_->unregister();
    // done turns true when the unregister task finishes, however it ends.
    QCoro::connect(std::move(task), this, [&] { done = true; });
    const auto un = peer_->nextRequest(QStringLiteral("REGISTER"));
    QVERIFY(un);
    QCOMPARE(un->header(QStringLiteral("Expires")), QStringLiteral("0"));
    // The peer never answers: the wait ends after the bound.
    clock_->advance(std::chrono::milliseconds(4999));
    QCoreApplication::processEvents();
    QVERIFY(!done);
    clock_->advance(std::chrono::milliseconds(1));
    QTRY_VERIFY(done);
    QVERIFY(!agent_->isRegistered());
  }

  void badInputFromThePeer() {
    startAgent(false);
    // A request we can answer gets 400; a bad response and garbage are dropped.
    peer_->sendRaw("OPTIONS sip:1001@tavu.test SIP/2.0\r\nVia: SIP/2.0/WS p.invalid;branch=z9hG4bKbad\r\n"
                   "From: <sip:x@y>;tag=1\r\nTo: <sip:1001@tavu.test>\r\nCall-ID: bad\r\nCSeq: 1 OPTIONS\r\n"
                   "Content-Length: -5\r\n\r\n");
    // A negative Content-Length is still answerable because Via, From, To, Call-ID and CSeq are
    // present.
    const auto bad = peer_->nextResponse(400, QStringLiteral("OPTIONS"));
    QVERIFY(bad);
    QCOMPARE(bad->header(QStringLiteral("Call-ID")), QStringLiteral("bad"));
    peer_->sendRaw("SIP/2.0 200 OK\r\nVia: nonsense\r\n\r\n");
    // The explicit length keeps the bytes after the embedded NUL.
    peer_->sendRaw(QByteArray("\x00\xff\xfe garbage", 12));
    peer_->sendRaw("INVITE sip:1001@tavu.test SIP/2.0\r\n\r\n");  // nothing to answer with
    // A malformed message of any kind never stops the agent: it still answers.
    SipMessage options = SipMessage::request(QStringLiteral("OPTIONS"), QStringLiteral("sip:1001@tavu.test"));
    options.addHeader(QStringLiteral("Via"), QStringLiteral("SIP/2.0/WS p.invalid;branch=z9hG4bKok"));
    options.addHeader(QStringLiteral("From"), QStringLiteral("<sip:x@y>;tag=1"));
    options.addHeader(QStringLiteral("To"), QStringLiteral("<sip:1001@tavu.test>"));
    options.addHeader(QStringLiteral("Call-ID"), QStringLiteral("ok"));
    options.addHeader(QStringLiteral("CSeq"), QStringLiteral("1 OPTIONS"));
    peer_->send(options);
    const auto ok = peer_->nextResponse(200, QStringLiteral("OPTIONS"));
    QVERIFY(ok);
    QVERIFY(ok->header(QStringLiteral("Allow")).contains(QLatin1String("INVITE")));
    // Exactly two texts reached the peer: the 400 and this 200, so nothing answered the bad
    // response, the garbage or the bare INVITE.
    QCOMPARE(peer_->received().size(), 2);
    // Out of any dialog: BYE 481, MESSAGE 405.
    for (const auto &[method, status] : {std::pair{QStringLiteral("BYE"), 481}, std::pair{QStringLiteral("MESSAGE"), 405}}) {
      SipMessage m = SipMessage::request(method, QStringLiteral("sip:1001@tavu.test"));
      for (const auto &h : options.headers())
        m.addHeader(h.name, h.name == QLatin1String("CSeq") ? QStringLiteral("2 ") + method : h.value);
      peer_->send(m);
      QVERIFY2(peer_->nextResponse(status, method), qPrintable(method));
    }
  }

  // Every request is checked in turn: its request line and the headers every request carries,
  // then its method, its Request-URI scheme and the extensions it requires. Each refusal is the
  // agent's one answer, with one From, To, Call-ID and CSeq, and no call rings.
  void refusesRequestsItCannotServe_data() {
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("statusLine");
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QString>("value");
    const QByteArray uri = " sip:1001@tavu.test SIP/2.0";
    // outside is the Allow value with no call open, inside the value in a dialog, which adds INFO
    // and MESSAGE.
    const QString outside = QStringLiteral("INVITE, ACK, CANCEL, BYE, UPDATE, REFER, NOTIFY, OPTIONS");
    const QString inside = outside + QStringLiteral(", INFO, MESSAGE");
    // A To with a tag makes the request look in-dialog, so the refusal lists the inside methods.
    const QByteArray inCall = "<sip:1001@tavu.test>;tag=ours";
    QTest::newRow("unknown method") << wire("FETCH" + uri, "FETCH") << QByteArray("SIP/2.0 501 Not Implemented") << QByteArray() << QString();
    QTest::newRow("method in lower case") << wire("options" + uri, "options") << QByteArray("SIP/2.0 501 Not Implemented") << QByteArray() << QString();
    QTest::newRow("SUBSCRIBE") << wire("SUBSCRIBE" + uri, "SUBSCRIBE") << QByteArray("SIP/2.0 405 Method Not Allowed") << QByteArray("Allow") << outside;
    QTest::newRow("INFO outside a call") << wire("INFO" + uri, "INFO") << QByteArray("SIP/2.0 405 Method Not Allowed") << QByteArray("Allow") << outside;
    QTest::newRow("PUBLISH inside a call") << wire("PUBLISH" + uri, "PUBLISH", {}, inCall) << QByteArray("SIP/2.0 405 Method Not Allowed") << QByteArray("Allow") << inside;
    QTest::newRow("UPDATE outside a call") << wire("UPDATE" + uri, "UPDATE") << QByteArray("SIP/2.0 481 Call/Transaction Does Not Exist") << QByteArray() << QString();
    // FETCH to a tel URI gets 501, not 416: the method is checked before the URI scheme.
    QTest::newRow("method before scheme") << wire("FETCH tel:+3581234 SIP/2.0", "FETCH") << QByteArray("SIP/2.0 501 Not Implemented") << QByteArray() << QString();
    QTest::newRow("tel URI") << wire("OPTIONS tel:+3581234 SIP/2.0", "OPTIONS") << QByteArray("SIP/2.0 416 Unsupported URI Scheme") << QByteArray() << QString();
    // A tel INVITE with an unsupported Require gets 416: the scheme is checked before extensions.
    QTest::newRow("scheme before Require") << wire("INVITE tel:+3581234 SIP/2.0", "INVITE", "Require: 100rel\r\n") << QByteArray("SIP/2.0 416 Unsupported URI Scheme") << QByteArray() << QString();
    // Two Require headers, "timer, 100rel" and "gruu, 100rel": timer is supported, and the rest
    // are listed once each in order of first sight, "100rel, gruu".
    QTest::newRow("Require") << wire("INVITE" + uri, "INVITE", "Require: timer, 100rel\r\nRequire: gruu, 100rel\r\n") << QByteArray("SIP/2.0 420 Bad Extension") << QByteArray("Unsupported") << QStringLiteral("100rel, gruu");
    QTest::newRow("Require we support") << wire("OPTIONS" + uri, "OPTIONS", "Require: timer\r\n") << QByteArray("SIP/2.0 200 OK") << QByteArray("Allow") << outside;
    // A CANCEL's Require is not checked; it fails only because no INVITE matches it.
    QTest::newRow("Require on a CANCEL") << wire("CANCEL" + uri, "CANCEL", "Require: 100rel\r\n") << QByteArray("SIP/2.0 481 Call/Transaction Does Not Exist") << QByteArray() << QString();
    QTest::newRow("SIP/3.0") << wire("INVITE sip:1001@tavu.test SIP/3.0", "INVITE") << QByteArray("SIP/2.0 505 Version Not Supported") << QByteArray() << QString();
    // The version is checked before the method: FETCH with SIP/3.0 gets 505, not 501.
    QTest::newRow("version before method") << wire("FETCH sip:1001@tavu.test SIP/3.0", "FETCH") << QByteArray("SIP/2.0 505 Version Not Supported") << QByteArray() << QString();
    QTest::newRow("Via without sent-by") << wire("OPTIONS" + uri, "OPTIONS", "Via: SIP/2.0/WS\r\n") << QByteArray("SIP/2.0 400 Bad Request (bad Via)") << QByteArray() << QString();
    QTest::newRow("Via of no protocol") << wire("OPTIONS" + uri, "OPTIONS").replace("SIP/2.0/WS p.invalid", "p.invalid") << QByteArray("SIP/2.0 400 Bad Request (bad Via)") << QByteArray() << QString();
    // A \r inside the Via makes it malformed rather than splitting it into two lines.
    QTest::newRow("Via with a control character") << wire("OPTIONS" + uri, "OPTIONS").replace("SIP/2.0/WS p.invalid", "SIP/2.0/WS\rx p.invalid") << QByteArray("SIP/2.0 400 Bad Request (bad Via)") << QByteArray() << QString();
    // Each row adds a second copy to a wire that already has one, partly in compact form (i, f,
    // l); Max-Forwards, absent from wire, gets two copies, and Content-Length appears in both
    // forms.
    const std::pair<const char *, QByteArray> repeats[] = {
        {"Call-ID", "i: w\r\n"}, {"CSeq", "CSeq: 2 INVITE\r\n"}, {"From", "f: <sip:1003@tavu.test>;tag=2\r\n"},
        {"To", "To: <sip:1001@tavu.test>\r\n"}, {"Max-Forwards", "Max-Forwards: 70\r\nMax-Forwards: 70\r\n"},
        {"Content-Length", "Content-Length: 0\r\nl: 0\r\n"}};
    for (const auto &[name, extra] : repeats)
      QTest::addRow("INVITE with two %s", name) << wire("INVITE" + uri, "INVITE", extra) << "SIP/2.0 400 Bad Request (repeated " + QByteArray(name) + ")" << QByteArray() << QString();
    // Two different lengths, 2 and 5, for a five-byte body still count as a repeated header.
    QTest::newRow("two Content-Length values") << wire("MESSAGE" + uri, "MESSAGE", "Content-Length: 2\r\nl: 5\r\n") + "hello"
                                               << QByteArray("SIP/2.0 400 Bad Request (repeated Content-Length)") << QByteArray() << QString();
    // The request line must be exactly three fields separated by single spaces; any other spacing
    // is a bad request line.
    const QByteArray badLine = "SIP/2.0 400 Bad Request (bad request line)";
    QTest::newRow("trailing space") << wire("INVITE" + uri + " ", "INVITE") << badLine << QByteArray() << QString();
    QTest::newRow("two spaces") << wire("INVITE " + uri, "INVITE") << badLine << QByteArray() << QString();
    QTest::newRow("tab") << wire("INVITE\tsip:1001@tavu.test SIP/2.0", "INVITE") << badLine << QByteArray() << QString();
    QTest::newRow("space in the URI") << wire("INVITE sip:1001 @tavu.test SIP/2.0", "INVITE") << badLine << QByteArray() << QString();
  }
  void refusesRequestsItCannotServe() {
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, statusLine);
    QFETCH(QByteArray, header);
    QFETCH(QString, value);
    startAgent(false);
    peer_->sendRaw(request);
    // With registerOnStart off, the first text the agent sends is its answer to this request.
    const QByteArray answer = textAfter(0);
    QVERIFY2(answer.startsWith(statusLine + "\r\n"), answer.constData());
    for (const char *name : {"From", "To", "Call-ID", "CSeq"}) QCOMPARE(headerLines(answer, name).size(), 1);
    QCOMPARE(headerLines(answer, "Call-ID"), QStringList{QStringLiteral("v")});
    if (!header.isEmpty()) QCOMPARE(headerLines(answer, header), QStringList{value});
    // Index 1: the refusal was the agent's only text before the OPTIONS answer.
    answersNextOptions(1);
    QVERIFY(!events_.incoming());
  }

  // A request without what an answer needs is dropped, with one line in the log.
  void dropsWhatCannotBeAnswered_data() {
    QTest::addColumn<QByteArray>("request");
    const QByteArray options = wire("OPTIONS sip:1001@tavu.test SIP/2.0", "OPTIONS");
    QTest::newRow("no Via") << QByteArray(options).replace("Via: SIP/2.0/WS p.invalid;branch=z9hG4bKv\r\n", "");
    QTest::newRow("no Call-ID") << QByteArray(options).replace("Call-ID: v\r\n", "");
    QTest::newRow("no CSeq") << QByteArray(options).replace("CSeq: 1 OPTIONS\r\n", "");
    QTest::newRow("empty Call-ID") << QByteArray(options).replace("Call-ID: v", "Call-ID:");
    QTest::newRow("ACK with a bad request line") << wire("ACK  sip:1001@tavu.test SIP/2.0", "ACK");
    QTest::newRow("ACK with two Call-IDs") << wire("ACK sip:1001@tavu.test SIP/2.0", "ACK", "Call-ID: w\r\n");
  }
  void dropsWhatCannotBeAnswered() {
    QFETCH(QByteArray, request);
    startAgent(false);
    // Static because the handler must be a captureless lambda to convert to QtMessageHandler, and
    // such a lambda reaches only statics.
    static QStringList drops;
    drops.clear();
    static QtMessageHandler previous = nullptr;
    previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &text) {
      // Only log lines of the tavu.sip category that mention a drop are counted; every message
      // still goes on to the previous handler.
      if (QByteArrayView(context.category) == "tavu.sip" && text.contains(QLatin1String("dropped"))) drops << text;
      if (previous) previous(type, context, text);
    });
    peer_->sendRaw(request);
    // Index 0: the dropped request produced no text at all before the OPTIONS answer.
    answersNextOptions(0);
    // The handler is restored before the comparison, so a failing QCOMPARE does not leave it
    // installed.
    qInstallMessageHandler(previous);
    QCOMPARE(drops.size(), 1);
  }

  void certificateRefusalsSayWhy_data() {
    QTest::addColumn<QList<QSslError>>("errors");
    QTest::addColumn<QString>("why");
    const QString prefix = QStringLiteral("Certificate refused: the server's certificate ");
    // No errors give an empty text, meaning no refusal.
    QTest::newRow("none") << QList<QSslError>{} << QString();
    QTest::newRow("self-signed") << QList<QSslError>{QSslError(QSslError::SelfSignedCertificate)}
                                 << prefix + QStringLiteral("is not from a trusted authority");
    QTest::newRow("expired") << QList<QSslError>{QSslError(QSslError::CertificateExpired)} << prefix + QStringLiteral("has expired");
    QTest::newRow("another host") << QList<QSslError>{QSslError(QSslError::HostNameMismatch)}
                                  << prefix + QStringLiteral("is for another host name");
    // The two untrusted-chain errors yield one phrase, and different reasons are joined with "; ".
    QTest::newRow("untrusted chain, said once, and expired")
        << QList<QSslError>{QSslError(QSslError::UnableToGetLocalIssuerCertificate),
                            QSslError(QSslError::UnableToVerifyFirstCertificate), QSslError(QSslError::CertificateExpired)}
        << prefix + QStringLiteral("is not from a trusted authority; the server's certificate has expired");
  }
  void certificateRefusalsSayWhy() {
    QFETCH(QList<QSslError>, errors);
    QFETCH(QString, why);
    QCOMPARE(WsTransport::certificateRefusal(errors), why);
  }

  // A wss:// server whose certificate is not trusted: the registration fails with the reason,
  // instead of the line trying to register for ever without a word.
  void refusedCertificateFailsTheRegistration() {
    // The directory and the key files in it are removed when the test ends.
    QTemporaryDir dir;
    const auto tls = untrustedServer(dir.path());
    QVERIFY2(tls, "openssl could not make a certificate");
    ScriptedPeer secure;
    url_ = secure.listenSecure(*tls);
    UaSettings s;
    s.webSocketUrl = url_;
    s.sipUri = QStringLiteral("sip:1001@tavu.test");
    s.password = QStringLiteral("secret");
    QCoro::waitFor(agent_->start(s));
    QTRY_VERIFY(events_.hasRegistration(RegistrationState::RegistrationFailed));
    QCOMPARE(events_.registrations.back().second.reasonPhrase,
             QStringLiteral("Certificate refused: the server's certificate is not from a trusted authority"));
    QVERIFY(events_.hasTransport(TransportState::Disconnected));
    // The transport reports a failed TLS handshake, and the peer counts no WebSocket connection
    // because the handshake never completed.
    QCOMPARE(events_.transports.back().second.statusCode, kTlsHandshakeFailed);
    QCOMPARE(secure.connections(), 0);
    QVERIFY(!agent_->isRegistered());
  }

  void reconnectsWithBackoffAndRegistersAgain() {
    startAgent();
    completeRegistration();
    events_.clear();
    peer_->dropConnection();
    QTRY_VERIFY(events_.hasTransport(TransportState::Disconnected));
    // 1006 is the WebSocket close code for a connection lost without a close frame.
    QCOMPARE(events_.transports.back().second.statusCode, 1006);
    QVERIFY(events_.hasRegistration(RegistrationState::Unregistered));
    QVERIFY(!agent_->isRegistered());
    // First retry between 2 s and 2.4 s: nothing before 2 s.
    clock_->advance(std::chrono::milliseconds(1999));
    QCoreApplication::processEvents();
    // Still the one first connection: no retry before 2 s.
    QCOMPARE(peer_->connections(), 1);
    clock_->advance(std::chrono::milliseconds(401));
    QTRY_COMPARE(peer_->connections(), 2);
    QVERIFY(peer_->waitConnected());
    completeRegistration();
  }

  void declineAndCancelOfIncomingCalls() {
    startAgent(false);
    // The call is reported once its 180 has gone out.
    auto [call, invite] = incomingCall();
    QVERIFY(call);
    QCOMPARE(call->remoteUser(), QStringLiteral("1002"));
    QCOMPARE(call->remoteDisplayName(), QStringLiteral("Reza"));
    // A second INVITE repeat gets the same answer again, no second call.
    peer_->send(invite);
    QVERIFY(peer_->nextResponse(180, QStringLiteral("INVITE")));
    // Declining with 486 reports Failed with cause Rejected and the local side as originator.
    call->hangup(486);
    QVERIFY(peer_->nextResponse(486, QStringLiteral("INVITE")));
    QTRY_VERIFY(events_.lastCall(CallState::Failed, call.get()));
    QCOMPARE(events_.lastCall(CallState::Failed, call.get())->cause.cause, QStringLiteral("Rejected"));
    QCOMPARE(events_.lastCall(CallState::Failed, call.get())->originator, Originator::Local);
    int initiations = 0;
    for (const auto &e : events_.calls) initiations += e.state == CallState::CallInitiation;
    QCOMPARE(initiations, 1);
  }

  void unansweredIncomingCallsEnd_data() {
    QTest::addColumn<QString>("expires");
    QTest::addColumn<int>("afterMs");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("cause");
    // Without Expires the ring limit noAnswerTimeoutMs, 60000 ms, ends the call with 480.
    QTest::newRow("nobody answers") << QString() << 60000 << 480 << "No Answer";
    // Expires 5 ends it after 5000 ms with 487.
    QTest::newRow("the INVITE expires") << "5" << 5000 << 487 << "Expires";
    // Expires 600 is longer than the ring limit, so the limit ends it first.
    QTest::newRow("a long Expires is held to the ring limit") << "600" << 60000 << 480 << "No Answer";
  }
  void unansweredIncomingCallsEnd() {
    QFETCH(QString, expires);
    QFETCH(int, afterMs);
    QFETCH(int, status);
    QFETCH(QString, cause);
    startAgent(false);
    inviteExpires_ = expires;
    auto [call, invite] = incomingCall();
    QVERIFY(call);
    // Everything up to one ms before the limit passes without that answer; the last millisecond
    // brings it.
    clock_->advance(std::chrono::milliseconds(afterMs - 1));
    QVERIFY(!peer_->saw([&](const SipMessage &m) { return m.isResponse() && m.status() == status; }, 100));
    clock_->advance(std::chrono::milliseconds(1));
    QVERIFY(peer_->nextResponse(status, QStringLiteral("INVITE")));
    QTRY_VERIFY(events_.lastCall(CallState::Failed, call.get()));
    QCOMPARE(events_.lastCall(CallState::Failed, call.get())->cause.cause, cause);
    // The call has already failed, so answer sends no 200.
    call->answer({});  // too late: nothing happens
    QVERIFY(!peer_->saw([](const SipMessage &m) { return m.isResponse() && m.status() == 200; }, 100));
  }

  void noAckEndsTheCall() {
    startAgent(false);
    auto [call, invite] = incomingCall();
    QVERIFY(call);
    call->answer({});
    const auto ok = peer_->nextResponse(200, QStringLiteral("INVITE"));
    QVERIFY(ok);
    // A sendrecv offer is answered sendrecv.
    QVERIFY(ok->body().contains("a=sendrecv"));
    // The 2xx is repeated until the ACK comes: after 500 ms, 1 s, 2 s, ...
    clock_->advance(std::chrono::milliseconds(500));
    QVERIFY(peer_->nextResponse(200, QStringLiteral("INVITE")));
    // The 64 * T1 limit, 32000 ms by default, passes without an ACK: the agent ends the dialog
    // with a BYE and reports No ACK.
    clock_->advance(std::chrono::milliseconds(32000));
    QVERIFY(peer_->nextRequest(QStringLiteral("BYE")));
    QTRY_VERIFY(events_.lastCall(CallState::Failed, call.get()));
    QCOMPARE(events_.lastCall(CallState::Failed, call.get())->cause.cause, QStringLiteral("No ACK"));
  }

  void cancelWaitsForAProvisionalAnswer() {
    startAgent(false);
    // Registration is off, so the peer's first INVITE is this call.
    auto call = agent_->call(QStringLiteral("1002"), {});
    QVERIFY(call);
    const auto invite = peer_->nextRequest(QStringLiteral("INVITE"));
    QVERIFY(invite);
    call->hangup();
    // The call is reported as failed at once, though the INVITE is still pending.
    QTRY_VERIFY(events_.lastCall(CallState::Failed, call.get()));
    // No CANCEL before the far end has said anything.
    QVERIFY(!peer_->saw([](const SipMessage &m) { return m.method() == QLatin1String("CANCEL"); }, 300));
    peer_->send(peer_->reply(*invite, 180));
    const auto cancel = peer_->nextRequest(QStringLiteral("CANCEL"));
    QVERIFY(cancel);
    // The CANCEL reuses the INVITE's branch and CSeq number so the far end can match it to that
    // INVITE.
    QCOMPARE(parseVia(cancel->header(QStringLiteral("Via")))->branch(), parseVia(invite->header(QStringLiteral("Via")))->branch());
    QCOMPARE(cancel->cseqNumber(), invite->cseqNumber());
    peer_->send(peer_->reply(*cancel, 200));
    // The 487 that closes the cancelled INVITE is a non-2xx final answer, so the transaction layer
    // sends the ACK.
    peer_->send(peer_->reply(*invite, 487));
    QVERIFY(peer_->nextRequest(QStringLiteral("ACK")));
    QTest::qWait(100);
    // Nothing after the CANCEL's answers reports a second end: the last state is still Failed.
    QCOMPARE(events_.statesOf(call.get()).back(), CallState::Failed);
  }

  // A final answer whose SDP cannot carry the call ends it with the cause the media names, and
  // the dialog that the 2xx opened is closed again.
  void finalAnswersWithoutUsableMedia_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("cause");
    // The causes come from checkSdp in its order: empty body, missing required lines, no audio
    // line.
    QTest::newRow("no SDP") << QByteArray() << "Missing SDP";
    QTest::newRow("not SDP") << QByteArray("hello") << "Bad Media Description";
    QTest::newRow("no audio") << QByteArray("v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=-\r\nt=0 0\r\nm=video 4000 RTP/AVP 96\r\n")
                              << "Incompatible SDP";
  }
  void finalAnswersWithoutUsableMedia() {
    QFETCH(QByteArray, body);
    QFETCH(QString, cause);
    startAgent(false);
    auto call = agent_->call(QStringLiteral("1002"), {});
    QVERIFY(call);
    const auto invite = peer_->nextRequest(QStringLiteral("INVITE"));
    QVERIFY(invite);
    // The 200 is acknowledged first, which opens the dialog, and a BYE then closes it.
    peer_->send(peer_->reply(*invite, 200, body));
    QVERIFY(peer_->nextRequest(QStringLiteral("ACK")));
    QVERIFY(peer_->nextRequest(QStringLiteral("BYE")));
    QTRY_VERIFY(endOf(call.get()));
    QCOMPARE(endOf(call.get())->cause.cause, cause);
  }

  // Answering an offer the media cannot take refuses the call with the media's cause: 488 for
  // SDP it cannot use, 500 when the media itself failed.
  void answeringAnUnusableOffer_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("mediaFails");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("cause");
    QTest::newRow("no audio") << QByteArray("v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=-\r\nt=0 0\r\nm=video 4000 RTP/AVP 96\r\n")
                              << QString() << 488 << "Incompatible SDP";
    QTest::newRow("not SDP") << QByteArray("hello") << QString() << 488 << "Bad Media Description";
    // A valid offer with failNextAnswer set makes answerOffer throw the given cause, which yields
    // 500.
    QTest::newRow("the media cannot answer") << offer() << "WebRTC Error" << 500 << "WebRTC Error";
  }
  void answeringAnUnusableOffer() {
    QFETCH(QByteArray, body);
    QFETCH(QString, mediaFails);
    QFETCH(int, status);
    QFETCH(QString, cause);
    startAgent(false);
    auto [call, invite] = incomingCall(body);
    QVERIFY(call);
    // The session of the ringing call, which answer will ask for the SDP.
    media_.last()->failNextAnswer = mediaFails;
    call->answer({});
    QVERIFY(peer_->nextResponse(status, QStringLiteral("INVITE")));
    QTRY_VERIFY(endOf(call.get()));
    QCOMPARE(endOf(call.get())->state, CallState::Failed);
    QCOMPARE(endOf(call.get())->cause.cause, cause);
  }

  // An INVITE without an offer gets ours in the 2xx; an ACK without the answer leaves the call
  // without media, so it ends.
  void ackWithoutTheAnswerEndsTheCall() {
    startAgent(false);
    auto [call, invite] = incomingCall(QByteArray());
    QVERIFY(call);
    call->answer({});
    const auto ok = peer_->nextResponse(200, QStringLiteral("INVITE"));
    QVERIFY(ok);
    // With no offer in the INVITE, the 200 carries the agent's own offer.
    QVERIFY(ok->body().contains("m=audio"));
    // An ACK with no body leaves that offer unanswered.
    peer_->send(ackOf(invite));
    QVERIFY(peer_->nextRequest(QStringLiteral("BYE")));
    QTRY_VERIFY(endOf(call.get()));
    QCOMPARE(endOf(call.get())->state, CallState::Failed);
    QCOMPARE(endOf(call.get())->cause.cause, QStringLiteral("Missing SDP"));
    // The call never reaches Confirmed, so Failed is its only end.
    QVERIFY(!events_.lastCall(CallState::Confirmed, call.get()));
  }

  // Media that fails (a microphone that cannot be opened, ICE or DTLS) ends the call with its
  // own cause in every phase, and the call ends on the wire the way that phase allows.
  void mediaFailureEndsTheCallWithItsCause_data() {
    QTest::addColumn<QString>("phase");
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QString>("wire");  // what the far end gets
    // During early media the INVITE is still pending, so the call is ended with CANCEL.
    QTest::newRow("outgoing, early media") << "early" << "User Denied Media Access" << "CANCEL";
    QTest::newRow("outgoing, answered") << "answered" << "WebRTC Error" << "BYE";
    // The 200 is sent but not acknowledged, so the BYE must wait for the ACK.
    QTest::newRow("incoming, before the ACK") << "unacknowledged" << "WebRTC Error" << "BYE";
  }
  void mediaFailureEndsTheCallWithItsCause() {
    QFETCH(QString, phase);
    QFETCH(QString, cause);
    QFETCH(QString, wire);
    startAgent(false);
    std::shared_ptr<Call> call;
    std::optional<SipMessage> invite;
    if (phase == QLatin1String("unacknowledged")) {
      auto [in, inInvite] = incomingCall();
      QVERIFY(in);
      call = in;
      invite = inInvite;
      call->answer({});
      QVERIFY(peer_->nextResponse(200, QStringLiteral("INVITE")));
    } else {
      call = agent_->call(QStringLiteral("1002"), {});
      QVERIFY(call);
      invite = peer_->nextRequest(QStringLiteral("INVITE"));
      QVERIFY(invite);
      // 183 with an offer puts the call in Progress; 200 with an offer confirms it.
      peer_->send(peer_->reply(*invite, phase == QLatin1String("early") ? 183 : 200, offer()));
      if (phase == QLatin1String("early"))
        QTRY_VERIFY(events_.lastCall(CallState::Progress, call.get()));
      else
        QTRY_VERIFY(events_.lastCall(CallState::Confirmed, call.get()));
    }
    // failed is the media session's signal that carries the cause.
    emit media_.last()->failed(cause);
    if (phase == QLatin1String("answered")) {
      // An answered call first waits for the far end's BYE that usually follows its media's end.
      QVERIFY(!peer_->saw([](const SipMessage &m) { return m.method() == QLatin1String("BYE"); }, 100));
      QVERIFY(!endOf(call.get()));
      // The grace period, mediaEndGraceMs, passes without a BYE from the far end, so the agent
      // ends the call itself.
      clock_->advance(std::chrono::milliseconds(SipTimings{}.mediaEndGraceMs));
    }
    QTRY_VERIFY(endOf(call.get()));
    QCOMPARE(endOf(call.get())->cause.cause, cause);
    // The end is reported with System as originator, neither side having hung up.
    QCOMPARE(endOf(call.get())->originator, Originator::System);
    if (phase == QLatin1String("unacknowledged")) {
      // A BYE may only follow the ACK.
      QVERIFY(!peer_->saw([](const SipMessage &m) { return m.method() == QLatin1String("BYE"); }, 200));
      // Once the ACK arrives the held BYE is sent.
      peer_->send(ackOf(*invite));
    }
    QVERIFY(peer_->nextRequest(wire));
  }

  // A far end that closes its media and then hangs up has ended the call normally: the media's
  // failure just before its BYE is not the call's end reason, and the call is not hung up twice.
  void farEndHangupJustAfterItsMediaClosed() {
    startAgent(false);
    auto call = agent_->call(QStringLiteral("1002"), {});
    QVERIFY(call);
    const auto invite = peer_->nextRequest(QStringLiteral("INVITE"));
    QVERIFY(invite);
    peer_->send(peer_->reply(*invite, 200, offer()));
    QVERIFY(peer_->nextRequest(QStringLiteral("ACK")));
    QTRY_VERIFY(events_.lastCall(CallState::Confirmed, call.get()));
    emit media_.last()->failed(QStringLiteral("WebRTC Error"));
    // One millisecond short of the grace period: the call has not ended yet.
    clock_->advance(std::chrono::milliseconds(SipTimings{}.mediaEndGraceMs - 1));
    QVERIFY(!endOf(call.get()));
    peer_->send(peer_->inDialog(*invite, QStringLiteral("BYE"), 1));
    QVERIFY(peer_->nextResponse(200, QStringLiteral("BYE")));
    QTRY_VERIFY(endOf(call.get()));
    QCOMPARE(endOf(call.get())->state, CallState::Ended);
    // The far end's BYE ends the call as Terminated from the remote side, replacing the media
    // failure as the reason.
    QCOMPARE(endOf(call.get())->cause.cause, QStringLiteral("Terminated"));
    QCOMPARE(endOf(call.get())->originator, Originator::Remote);
    // When the grace period has run out, no BYE follows, and Ended stays the last state.
    clock_->advance(std::chrono::milliseconds(SipTimings{}.mediaEndGraceMs));
    QVERIFY(!peer_->saw([](const SipMessage &m) { return m.method() == QLatin1String("BYE"); }, 200));
    QCOMPARE(events_.statesOf(call.get()).back(), CallState::Ended);
  }

  void dtmfTonesAreSpacedAndEventsStopAfterRemoval() {
    startAgent(false);
    auto [call, invite] = incomingCall();
    QVERIFY(call);
    call->answer({});
    QVERIFY(peer_->nextResponse(200, QStringLiteral("INVITE")));
    peer_->send(ackOf(invite));
    QTRY_VERIFY(events_.lastCall(CallState::Confirmed, call.get()));
    // "x" is no DTMF tone and takes no slot: "1" goes out at once and "#" 170 ms later.
    call->sendDtmf(QStringLiteral("1x#"));
    auto *session = media_.last();
    // A zero advance runs the timers due now, which sends the first tone.
    clock_->advance(std::chrono::milliseconds(0));
    QCOMPARE(session->sentTones(), QStringLiteral("1"));
    clock_->advance(std::chrono::milliseconds(169));
    QCOMPARE(session->sentTones(), QStringLiteral("1"));
    clock_->advance(std::chrono::milliseconds(1));
    QCOMPARE(session->sentTones(), QStringLiteral("1#"));

    // Once the listener is gone, nothing reaches it, even for events already on their way.
    call->mute();
    agent_->removeListener(&events_);
    const auto count = events_.calls.size();
    call->unmute();
    QTest::qWait(50);
    QCOMPARE(events_.calls.size(), count);
    // Added back so cleanup's removeListener finds it.
    agent_->addListener(&events_);
  }
};

TAVU_TEST_GUILESS_MAIN(AgentTest)
#include "agent_test.moc"
