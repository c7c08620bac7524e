// Agents against a real registrar and proxy on loopback: registration with digest, calls
// between two agents, and the failures a user meets.
#include "platform/sipua/testing/fake_media.h"
#include "platform/sipua/testing/recording_listener.h"
#include "platform/sipua/ws_user_agent.h"
#include "tests/peers/kamailio_peer.h"
#include "tests/suites/test_suite.h"

#include <QTest>

#include <qcoro/qcorotask.h>

using namespace tavu::sipua;
using namespace tavu::sipua::testing;
using tavu::testing::KamailioPeer;

namespace {

// Upper bound in milliseconds for each wait on registration or a call event; the waits end early
// once met.
constexpr int kWait = 8000;

// One agent with its own fake media and event recorder. The destructor detaches the listener and
// stops the agent before any member is destroyed. Members then go in reverse order, events, agent,
// media, so the media factory outlives the agent built on it.
struct Line {
  FakeMediaFactory media;
  std::unique_ptr<WsUserAgent> agent;
  RecordingListener events;

  // media is declared before agent, so it is already constructed when the agent is built with it.
  Line() : agent(std::make_unique<WsUserAgent>(media)) { agent->addListener(&events); }
  ~Line() {
    agent->removeListener(&events);
    agent->stop();
  }
};

// An empty password means the account's own password. For example, user 1001 becomes sip:1001@
// followed by the peer's domain, and the passed user doubles as the authorization user.
UaSettings settingsFor(const KamailioPeer &peer, const QString &user, const QString &password = {}) {
  UaSettings s;
  s.webSocketUrl = peer.wsUrl();
  s.sipUri = QStringLiteral("sip:%1@%2").arg(user, KamailioPeer::domain());
  s.authorizationUser = user;
  s.password = password.isEmpty() ? KamailioPeer::account(user).password : password;
  // The display name always comes from the account table, even when a wrong password is passed.
  s.displayName = KamailioPeer::account(user).displayName;
  return s;
}

// waitFor runs the event loop until start's task finishes. Registration can complete later, so
// callers still poll isRegistered.
void startBlocking(WsUserAgent &agent, UaSettings settings) {
  QCoro::waitFor(agent.start(std::move(settings)));
}

}  // namespace

class KamailioCallsTest : public QObject {
  Q_OBJECT
 private:
  // Started once for the suite; tests that need other settings or kill the proxy start a
  // KamailioPeer of their own.
  KamailioPeer peer_;

  // Returns false on timeout instead of failing, so the caller's QVERIFY reports the failure.
  bool registerLine(Line &line, const QString &user) {
    startBlocking(*line.agent, settingsFor(peer_, user));
    return QTest::qWaitFor([&] { return line.agent->isRegistered(); }, kWait);
  }

  bool registerPair(Line &a, Line &b) {
    // Short-circuits: if 1001 fails to register, 1002 is never tried.
    return registerLine(a, QStringLiteral("1001")) && registerLine(b, QStringLiteral("1002"));
  }

  // a calls b; b sees the incoming call ringing.
  std::shared_ptr<Call> ring(Line &a, Line &b, const QString &target) {
    auto out = a.agent->call(target, {});
    if (!out) return nullptr;
    if (!QTest::qWaitFor([&] { return b.events.incoming() && a.events.lastCall(CallState::Progress, out.get()); }, kWait))
      return nullptr;
    return out;
  }

 private slots:
  void initTestCase() { QVERIFY2(peer_.start(), qPrintable(peer_.errorString())); }

  // Each algorithm row gets a peer of its own, so the suite-wide peer keeps its settings.
  void registersWithDigest_data() {
    QTest::addColumn<QString>("algorithm");
    QTest::newRow("md5") << QStringLiteral("MD5");
    QTest::newRow("sha-256") << QStringLiteral("SHA-256");
  }
  void registersWithDigest() {
    QFETCH(QString, algorithm);
    KamailioPeer peer;
    // The row's algorithm is passed to this peer's start, and the errorString is printed if it
    // does not come up.
    QVERIFY2(peer.start({algorithm}), qPrintable(peer.errorString()));
    Line line;
    startBlocking(*line.agent, settingsFor(peer, QStringLiteral("1001")));
    QTRY_VERIFY_WITH_TIMEOUT(line.agent->isRegistered(), kWait);
    QVERIFY(line.events.hasTransport(TransportState::Connecting));
    QVERIFY(line.events.hasTransport(TransportState::Connected));
    // Each registration entry pairs a state with its cause; the latest must be Registered with
    // status 200.
    QCOMPARE(line.events.registrations.back().first, RegistrationState::Registered);
    QCOMPARE(line.events.registrations.back().second.statusCode, 200);

    // isRegistered must be false once unregister's task ends. The Unregistered event can arrive
    // later, so it is polled.
    QCoro::waitFor(line.agent->unregister());
    QVERIFY(!line.agent->isRegistered());
    QTRY_COMPARE_WITH_TIMEOUT(line.events.registrations.back().first, RegistrationState::Unregistered, kWait);
  }

  // Account 1003 with a wrong password: either a repeated 401 or a 403 counts as failure, and the
  // reason phrase must not be empty.
  void wrongPasswordFails() {
    Line line;
    startBlocking(*line.agent, settingsFor(peer_, QStringLiteral("1003"), QStringLiteral("not-the-password")));
    QTRY_VERIFY_WITH_TIMEOUT(line.events.hasRegistration(RegistrationState::RegistrationFailed), kWait);
    const Cause cause = line.events.registrations.back().second;
    QVERIFY(cause.statusCode == 401 || cause.statusCode == 403);
    // value_or makes a missing phrase count as empty, so it fails the check.
    QVERIFY(!cause.reasonPhrase.value_or(QString()).isEmpty());
    QVERIFY(!line.agent->isRegistered());
  }

  void callAnswerHoldResumeAndHangUp() {
    Line a, b;
    QVERIFY(registerPair(a, b));
    // The target is a full SIP URI here, while other tests pass the bare "1002", so both forms
    // must reach b.
    auto out = ring(a, b, QStringLiteral("sip:1002@tavu.test"));
    // On failure the message shows the last 2000 characters of the proxy log.
    QVERIFY2(out, qPrintable(peer_.logText().right(2000)));
    auto in = b.events.incoming();
    QCOMPARE(in->remoteUser(), QStringLiteral("1001"));
    QCOMPARE(in->remoteDisplayName(), QStringLiteral("Sara Ahmadi"));
    // The ringing b sent must reach a as Progress with status 180.
    QCOMPARE(a.events.lastCall(CallState::Progress, out.get())->cause.statusCode, 180);

    in->answer({});
    QTRY_VERIFY_WITH_TIMEOUT(a.events.lastCall(CallState::Confirmed, out.get()), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(b.events.lastCall(CallState::Confirmed, in.get()), kWait);
    QVERIFY(a.media.last()->lastRemoteSdp().contains(QLatin1String("a=sendrecv")));
    // Only the first five states and their order are checked; later states are left to the steps
    // below.
    QCOMPARE(a.events.statesOf(out.get()).mid(0, 5),
             (QList<CallState>{CallState::CallInitiation, CallState::Connecting, CallState::Progress,
                               CallState::Accepted, CallState::Confirmed}));

    // Hold: we offer sendonly; the far end answers recvonly and hears of a remote hold.
    out->hold();
    QTRY_VERIFY_WITH_TIMEOUT(a.events.lastCall(CallState::Hold, out.get()), kWait);
    QCOMPARE(a.events.lastCall(CallState::Hold, out.get())->originator, Originator::Local);
    QTRY_VERIFY_WITH_TIMEOUT(b.events.lastCall(CallState::Hold, in.get()), kWait);
    QCOMPARE(b.events.lastCall(CallState::Hold, in.get())->originator, Originator::Remote);
    // a's media must see b's answer to the sendonly offer as recvonly.
    QVERIFY(a.media.last()->lastRemoteSdp().contains(QLatin1String("a=recvonly")));
    out->unhold();
    QTRY_VERIFY_WITH_TIMEOUT(a.events.lastCall(CallState::Unhold, out.get()), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(b.events.lastCall(CallState::Unhold, in.get()), kWait);

    // The far end holds us too: a re-INVITE in the other direction.
    in->hold();
    // a already has a locally originated Hold from the step above, and lastCall gives the latest
    // one. The condition therefore waits until that latest Hold is Remote, not just any Hold.
    QTRY_VERIFY_WITH_TIMEOUT(a.events.lastCall(CallState::Hold, out.get()) &&
                                 a.events.lastCall(CallState::Hold, out.get())->originator == Originator::Remote,
                             kWait);

    // Muting stays local: a must report Muted, and its media session must be muted.
    out->mute();
    QTRY_VERIFY_WITH_TIMEOUT(a.events.lastCall(CallState::Muted, out.get()), kWait);
    QVERIFY(a.media.last()->muted());

    // b hangs up. a must see Ended with cause Terminated from the remote side, b must see its own
    // end as Local, and a's media session must close.
    in->hangup();
    QTRY_VERIFY_WITH_TIMEOUT(a.events.lastCall(CallState::Ended, out.get()), kWait);
    QCOMPARE(a.events.lastCall(CallState::Ended, out.get())->cause.cause, QStringLiteral("Terminated"));
    QCOMPARE(a.events.lastCall(CallState::Ended, out.get())->originator, Originator::Remote);
    // The local hang-up reports its own end.
    QTRY_VERIFY_WITH_TIMEOUT(b.events.lastCall(CallState::Ended, in.get()), kWait);
    QCOMPARE(b.events.lastCall(CallState::Ended, in.get())->originator, Originator::Local);
    QVERIFY(a.media.last()->closed());
  }

  void cancelBeforeAnswer() {
    Line a, b;
    QVERIFY(registerPair(a, b));
    // A bare user number as the target.
    auto out = ring(a, b, QStringLiteral("1002"));
    QVERIFY(out);
    auto in = b.events.incoming();
    // Hanging up before an answer must cancel. Both ends end in Failed with cause Canceled, and b
    // sees the cancel as coming from the remote side.
    out->hangup();
    QTRY_VERIFY_WITH_TIMEOUT(a.events.lastCall(CallState::Failed, out.get()), kWait);
    QCOMPARE(a.events.lastCall(CallState::Failed, out.get())->cause.cause, QStringLiteral("Canceled"));
    QTRY_VERIFY_WITH_TIMEOUT(b.events.lastCall(CallState::Failed, in.get()), kWait);
    QCOMPARE(b.events.lastCall(CallState::Failed, in.get())->cause.cause, QStringLiteral("Canceled"));
    QCOMPARE(b.events.lastCall(CallState::Failed, in.get())->originator, Originator::Remote);
    // Nothing after the end.
    QTest::qWait(300);
    QCOMPARE(a.events.statesOf(out.get()).back(), CallState::Failed);
  }

  void failures_data() {
    QTest::addColumn<QString>("target");
    // When declineWith is 0, nobody answers, and the status comes from the proxy: 9999 is no known
    // user (404), and 1004 is known but not registered (480).
    QTest::addColumn<int>("declineWith");  // 0: nobody answers the target
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("cause");
    // b declines with the row's code. With 486, a sees status 486 and cause Busy; with 603, a sees
    // 603 and cause Rejected.
    QTest::newRow("busy") << "1002" << 486 << 486 << "Busy";
    QTest::newRow("declined") << "1002" << 603 << 603 << "Rejected";
    QTest::newRow("unknown user") << "9999" << 0 << 404 << "Not Found";
    QTest::newRow("not registered") << "1004" << 0 << 480 << "Unavailable";
  }
  void failures() {
    QFETCH(QString, target);
    QFETCH(int, declineWith);
    QFETCH(int, status);
    QFETCH(QString, cause);
    Line a, b;
    QVERIFY(registerPair(a, b));
    auto out = a.agent->call(target, {});
    QVERIFY(out);
    if (declineWith) {
      QTRY_VERIFY_WITH_TIMEOUT(b.events.incoming(), kWait);
      // hangup with a status rejects the incoming call with that code; b's own Failed cause is
      // Rejected for both 486 and 603.
      b.events.incoming()->hangup(declineWith);
      // No call pointer is given here, so this matches the latest Failed event of any call on b.
      QTRY_VERIFY_WITH_TIMEOUT(b.events.lastCall(CallState::Failed), kWait);
      QCOMPARE(b.events.lastCall(CallState::Failed)->cause.cause, QStringLiteral("Rejected"));
    }
    QTRY_VERIFY_WITH_TIMEOUT(a.events.lastCall(CallState::Failed, out.get()), kWait);
    const auto *failed = a.events.lastCall(CallState::Failed, out.get());
    QCOMPARE(failed->cause.statusCode, status);
    QCOMPARE(failed->cause.cause, cause);
    QCOMPARE(failed->originator, Originator::Remote);
  }

  // The greeting codes never reach a line: the proxy answers them and logs who dialled which.
  void featureCodesEndAtTheProxyAndAreLogged() {
    Line a;
    QVERIFY(registerLine(a, QStringLiteral("1002")));
    for (const QString &code : {QStringLiteral("*971"), QStringLiteral("*972")}) {
      auto out = a.agent->call(code, {});
      QVERIFY(out);
      QTRY_VERIFY_WITH_TIMEOUT(a.events.lastCall(CallState::Failed, out.get()), kWait);
      // Each code must end at a with status 480.
      QCOMPARE(a.events.lastCall(CallState::Failed, out.get())->cause.statusCode, 480);
      // The proxy log may lag the response, so it is polled for the line naming the code and the
      // caller, for example "feature code *971 from 1002".
      QTRY_VERIFY_WITH_TIMEOUT(peer_.logText().contains(QStringLiteral("feature code %1 from 1002").arg(code)), kWait);
    }
  }

  void blindTransferToAThirdAgent() {
    Line a, b, c;
    QVERIFY(registerPair(a, b));
    QVERIFY(registerLine(c, QStringLiteral("1005")));
    auto out = ring(a, b, QStringLiteral("1002"));
    QVERIFY(out);
    auto in = b.events.incoming();
    in->answer({});
    QTRY_VERIFY_WITH_TIMEOUT(a.events.lastCall(CallState::Confirmed, out.get()), kWait);
    // b may transfer only once its side is confirmed too (the ACK may still be on its way).
    QTRY_VERIFY_WITH_TIMEOUT(b.events.lastCall(CallState::Confirmed, in.get()), kWait);

    // b transfers a to c: a calls c, c answers, b's call ends when the transfer succeeded.
    in->refer(QStringLiteral("1005"));
    QTRY_VERIFY_WITH_TIMEOUT(b.events.lastCall(CallState::Refer, in.get()), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(a.events.lastCall(CallState::Refer, out.get()), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(c.events.incoming(), kWait);
    QCOMPARE(c.events.incoming()->remoteUser(), QStringLiteral("1001"));
    c.events.incoming()->answer({});
    QTRY_VERIFY_WITH_TIMEOUT(b.events.lastCall(CallState::Ended, in.get()), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(a.events.lastCall(CallState::Ended, out.get()), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(c.events.lastCall(CallState::Confirmed, c.events.incoming().get()), kWait);
    // After the transfer a has one live call left, the one to c.
    QCOMPARE(a.agent->liveCalls(), 1);
  }

  void recoversWhenTheProxyRestarts() {
    // A peer of its own, because this test kills it and starts it again.
    KamailioPeer peer;
    QVERIFY2(peer.start(), qPrintable(peer.errorString()));
    Line a, b;
    startBlocking(*a.agent, settingsFor(peer, QStringLiteral("1001")));
    startBlocking(*b.agent, settingsFor(peer, QStringLiteral("1002")));
    QTRY_VERIFY_WITH_TIMEOUT(a.agent->isRegistered() && b.agent->isRegistered(), kWait);
    auto out = a.agent->call(QStringLiteral("1002"), {});
    QTRY_VERIFY_WITH_TIMEOUT(b.events.incoming(), kWait);
    b.events.incoming()->answer({});
    QTRY_VERIFY_WITH_TIMEOUT(a.events.lastCall(CallState::Confirmed, out.get()), kWait);
    // Clearing a's events means the checks below see only what follows the kill.
    a.events.clear();

    peer.kill();  // mid-call, no close frame
    QTRY_VERIFY_WITH_TIMEOUT(a.events.hasTransport(TransportState::Disconnected), kWait);
    QVERIFY(!a.agent->isRegistered());
    // 1006 is the WebSocket close code for a connection lost without a close frame.
    QCOMPARE(a.events.transports.back().second.statusCode, 1006);
    // Losing the transport must also report the registration as Unregistered.
    QVERIFY(a.events.hasRegistration(RegistrationState::Unregistered));
    QVERIFY2(peer.restart(), qPrintable(peer.errorString()));

    // The agents reconnect on their own (2 s first, then backing off) and register again.
    QTRY_VERIFY_WITH_TIMEOUT(a.agent->isRegistered() && b.agent->isRegistered(), 40000);
    QVERIFY(a.events.hasTransport(TransportState::Connected));
    QCOMPARE(a.events.registrations.back().first, RegistrationState::Registered);
    // The established call was not torn down by the outage; a local hang-up still ends it.
    QVERIFY(!a.events.lastCall(CallState::Ended, out.get()));
    out->hangup();
    QTRY_VERIFY_WITH_TIMEOUT(a.events.lastCall(CallState::Ended, out.get()), kWait);
  }

  void nothingAfterStop() {
    Line a, b;
    QVERIFY(registerPair(a, b));
    auto out = ring(a, b, QStringLiteral("1002"));
    QVERIFY(out);
    // The number of call events on a before stop; none may be added afterwards.
    const auto before = a.events.calls.size();
    a.agent->stop();
    QVERIFY(!a.agent->isRegistered());
    // b hears the call end (our CANCEL went out), a hears nothing more.
    QTRY_VERIFY_WITH_TIMEOUT(b.events.lastCall(CallState::Failed), kWait);
    // stop must leave a's listener with no further call events, even though b still sees the call
    // fail.
    QCOMPARE(a.events.calls.size(), before);
  }
};

TAVU_TEST_GUILESS_MAIN(KamailioCallsTest)
#include "kamailio_calls_test.moc"
