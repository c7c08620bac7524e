// Exact-message scenarios through the test proxy, against a scripted far end registered as
// 1002: early media, offers from the far end (hold, resume, refresh), and a 2xx that crosses
// our CANCEL.
#include "platform/sipua/testing/fake_media.h"
#include "platform/sipua/testing/recording_listener.h"
#include "platform/sipua/ws_user_agent.h"
#include "scripted_peer.h"
#include "tests/peers/kamailio_peer.h"
#include "tests/suites/test_suite.h"

#include <QTest>

using namespace tavu::sipua;
using namespace tavu::sipua::testing;
using tavu::testing::KamailioPeer;

namespace {
// Upper bound in milliseconds for each wait on the scripted far end or on a listener event; the
// waits return as soon as their condition holds.
constexpr int kFarEndWaitMs = 8000;

// Builds far-end SDP with origin id 4242 and version 1 in the given direction, so a test can tell
// this SDP apart in what the media session received (the o=- 4242 check).
QByteArray sdp(MediaDirection d) { return FakeMediaSession::makeSdp(d, 4242, 1).toUtf8(); }
}  // namespace

// Each test gets a fresh agent registered as 1001 and a scripted peer registered as 1002 through
// the one proxy, which stays up for the whole suite.
class FarEndTest : public QObject {
  Q_OBJECT
  KamailioPeer proxy_;
  // Keeps the media sessions the agent creates; last() is the session of the most recent call.
  FakeMediaFactory media_;
  // Rebuilt in init and destroyed in cleanup, so no dialog or registration carries over between
  // test functions.
  std::unique_ptr<WsUserAgent> agent_;
  // One recorder shared by all tests; cleanup clears it so each test starts with no events.
  RecordingListener events_;
  // Rebuilt per test after the agent has registered; its own registration makes 1002 reachable
  // through the proxy.
  std::unique_ptr<ScriptedPeer> far_;

  // Our agent calls the far end; returns the INVITE as the far end got it.
  std::optional<SipMessage> dial(std::shared_ptr<Call> &call) {
    // If the agent refuses to create the call, nothing is sent and the caller gets nullopt.
    call = agent_->call(QStringLiteral("1002"), {});
    if (!call) return std::nullopt;
    return far_->nextRequest(QStringLiteral("INVITE"), kFarEndWaitMs);
  }

  // Answers the INVITE with a 200 carrying sendrecv SDP and waits for the agent's ACK. It returns
  // the INVITE so tests can build in-dialog requests from its Contact, Record-Route, tags and
  // Call-ID.
  std::optional<SipMessage> establish(std::shared_ptr<Call> &call) {
    auto invite = dial(call);
    if (!invite) return std::nullopt;
    far_->send(far_->reply(*invite, 200, sdp(MediaDirection::SendRecv)));
    if (!far_->nextRequest(QStringLiteral("ACK"), kFarEndWaitMs)) return std::nullopt;
    return invite;
  }

 private slots:
  // The proxy is started once for the suite; a failed start reports the proxy's own error text.
  void initTestCase() { QVERIFY2(proxy_.start(), qPrintable(proxy_.errorString())); }

  // Both registrations finish before any test body runs, so a call to 1002 reaches the scripted
  // peer.
  void init() {
    agent_ = std::make_unique<WsUserAgent>(media_);
    agent_->addListener(&events_);
    UaSettings s;
    s.webSocketUrl = proxy_.wsUrl();
    s.sipUri = QStringLiteral("sip:1001@tavu.test");
    s.password = KamailioPeer::account(QStringLiteral("1001")).password;
    QCoro::waitFor(agent_->start(s));
    QTRY_VERIFY_WITH_TIMEOUT(agent_->isRegistered(), kFarEndWaitMs);
    far_ = std::make_unique<ScriptedPeer>();
    QVERIFY(far_->connectAndRegister(proxy_.wsUrl(), QStringLiteral("1002"),
                                     KamailioPeer::account(QStringLiteral("1002")).password, KamailioPeer::domain()));
  }

  // The listener is detached before stop, so nothing reported during shutdown reaches events_. The
  // recorder is cleared last, after both ends are gone.
  void cleanup() {
    agent_->removeListener(&events_);
    agent_->stop();
    agent_.reset();
    far_.reset();
    events_.clear();
  }

  void earlyMediaThenAnswer() {
    std::shared_ptr<Call> call;
    auto invite = dial(call);
    QVERIFY(invite);
    // A 183 with SDP is early media: the agent must report Progress with status 183 and hand the
    // SDP to the media session marked provisional.
    far_->send(far_->reply(*invite, 183, sdp(MediaDirection::SendRecv)));
    QTRY_VERIFY_WITH_TIMEOUT(events_.lastCall(CallState::Progress, call.get()), kFarEndWaitMs);
    QCOMPARE(events_.lastCall(CallState::Progress, call.get())->cause.statusCode, 183);
    auto *session = media_.last();
    QVERIFY(session->lastRemoteWasProvisional());
    QVERIFY(session->lastRemoteSdp().contains(QLatin1String("o=- 4242")));

    far_->send(far_->reply(*invite, 200, sdp(MediaDirection::SendRecv)));
    QTRY_VERIFY_WITH_TIMEOUT(events_.lastCall(CallState::Confirmed, call.get()), kFarEndWaitMs);
    // After the 200, the media session's latest remote SDP is the final one, no longer
    // provisional.
    QVERIFY(!session->lastRemoteWasProvisional());
    const auto ack = far_->nextRequest(QStringLiteral("ACK"), kFarEndWaitMs);
    QVERIFY(ack);
    // The ACK for a 2xx carries the same CSeq number as the INVITE it confirms.
    QCOMPARE(ack->cseqNumber(), invite->cseqNumber());

    // The far end hangs up.
    far_->send(far_->inDialog(*invite, QStringLiteral("BYE"), 1));
    QVERIFY(far_->nextResponse(200, QStringLiteral("BYE"), kFarEndWaitMs));
    QTRY_VERIFY_WITH_TIMEOUT(events_.lastCall(CallState::Ended, call.get()), kFarEndWaitMs);
    QCOMPARE(events_.lastCall(CallState::Ended, call.get())->cause.cause, QStringLiteral("Terminated"));
    QCOMPARE(events_.lastCall(CallState::Ended, call.get())->originator, Originator::Remote);
  }

  void offersFromTheFarEnd() {
    std::shared_ptr<Call> call;
    auto invite = establish(call);
    QVERIFY(invite);
    QTRY_VERIFY_WITH_TIMEOUT(events_.lastCall(CallState::Confirmed, call.get()), kFarEndWaitMs);

    // Remote hold: the far end offers sendonly; we answer recvonly and report a remote hold.
    SipMessage hold = far_->inDialog(*invite, QStringLiteral("INVITE"), 2);
    hold.setBody(sdp(MediaDirection::SendOnly), QStringLiteral("application/sdp"));
    far_->send(hold);
    auto ok = far_->nextResponse(200, QStringLiteral("INVITE"), kFarEndWaitMs);
    QVERIFY(ok);
    QVERIFY(ok->body().contains("a=recvonly"));
    // The ACK for a re-INVITE's 200 reuses that re-INVITE's CSeq, 2 here.
    SipMessage ack = far_->inDialog(*invite, QStringLiteral("ACK"), 2);
    far_->send(ack);
    QTRY_VERIFY_WITH_TIMEOUT(events_.lastCall(CallState::Hold, call.get()), kFarEndWaitMs);
    QCOMPARE(events_.lastCall(CallState::Hold, call.get())->originator, Originator::Remote);

    // Resume by UPDATE, with a session timer: answered with the same interval.
    SipMessage resume = far_->inDialog(*invite, QStringLiteral("UPDATE"), 3);
    // The 200 must echo this value unchanged: 1800 seconds with the far end as refresher.
    resume.addHeader(QStringLiteral("Session-Expires"), QStringLiteral("1800;refresher=uac"));
    resume.setBody(sdp(MediaDirection::SendRecv), QStringLiteral("application/sdp"));
    far_->send(resume);
    ok = far_->nextResponse(200, QStringLiteral("UPDATE"), kFarEndWaitMs);
    QVERIFY(ok);
    QVERIFY(ok->body().contains("a=sendrecv"));
    QCOMPARE(ok->header(QStringLiteral("Session-Expires")), QStringLiteral("1800;refresher=uac"));
    QTRY_VERIFY_WITH_TIMEOUT(events_.lastCall(CallState::Unhold, call.get()), kFarEndWaitMs);

    // A refresh without an offer: we offer in the 2xx, the ACK carries the answer.
    far_->send(far_->inDialog(*invite, QStringLiteral("INVITE"), 4));
    ok = far_->nextResponse(200, QStringLiteral("INVITE"), kFarEndWaitMs);
    QVERIFY(ok);
    QVERIFY(ok->body().startsWith("v=0"));
    SipMessage ack2 = far_->inDialog(*invite, QStringLiteral("ACK"), 4);
    ack2.setBody(sdp(MediaDirection::SendRecv), QStringLiteral("application/sdp"));
    far_->send(ack2);

    // Other requests inside the call are answered.
    for (const char *method : {"INFO", "MESSAGE", "OPTIONS"}) {
      // The three requests share CSeq 10, and each must still get a 200.
      far_->send(far_->inDialog(*invite, QString::fromLatin1(method), 10));
      QVERIFY2(far_->nextResponse(200, QString::fromLatin1(method), kFarEndWaitMs), method);
    }
    // An older CSeq is refused.
    far_->send(far_->inDialog(*invite, QStringLiteral("INFO"), 1));
    QVERIFY(far_->nextResponse(500, QStringLiteral("INFO"), kFarEndWaitMs));
    // Refusing a stale request must not end the call.
    QVERIFY(!events_.lastCall(CallState::Ended, call.get()));
  }

  void answerCrossesCancel() {
    std::shared_ptr<Call> call;
    auto invite = dial(call);
    QVERIFY(invite);
    // A 180 without SDP is enough for Progress. Hanging up while in Progress must send CANCEL, not
    // BYE.
    far_->send(far_->reply(*invite, 180));
    QTRY_VERIFY_WITH_TIMEOUT(events_.lastCall(CallState::Progress, call.get()), kFarEndWaitMs);
    call->hangup();
    QVERIFY(far_->nextRequest(QStringLiteral("CANCEL"), kFarEndWaitMs));
    // The far end had answered already: its 200 crosses our CANCEL.
    far_->send(far_->reply(*invite, 200, sdp(MediaDirection::SendRecv)));
    // The agent still has to ACK the crossing 200 and then end the unwanted dialog with a BYE.
    QVERIFY(far_->nextRequest(QStringLiteral("ACK"), kFarEndWaitMs));
    const auto bye = far_->nextRequest(QStringLiteral("BYE"), kFarEndWaitMs);
    QVERIFY(bye);
    // Answering the BYE lets the agent finish the dialog it tore down.
    far_->send(far_->reply(*bye, 200));
    // One end for the user, and nothing after it.
    QTRY_VERIFY_WITH_TIMEOUT(events_.lastCall(CallState::Failed, call.get()), kFarEndWaitMs);
    // The short wait lets any late state reports arrive before the states are counted.
    QTest::qWait(300);
    const QList<CallState> states = events_.statesOf(call.get());
    QCOMPARE(states.back(), CallState::Failed);
    // Exactly one terminal state must reach the user, and it is Failed with cause Canceled rather
    // than Ended.
    QCOMPARE(states.count(CallState::Failed) + states.count(CallState::Ended), 1);
    QCOMPARE(events_.lastCall(CallState::Failed, call.get())->cause.cause, QStringLiteral("Canceled"));
  }
};

TAVU_TEST_GUILESS_MAIN(FarEndTest)
#include "far_end_test.moc"
