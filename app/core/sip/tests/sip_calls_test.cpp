// The call half of SipService: CallInfo from the agents' events, the busy rule, placing and the
// in-call actions, and the removal of ended calls.

#include "core/sip/call_target.h"
#include "engine_fixture.h"
#include "tests/suites/test_metatypes.h"
#include "tests/suites/test_suite.h"

#include <QTest>

using namespace tavu;
using namespace tavu::testing;
using sipua::CallState;
using sipua::Cause;
using sipua::Originator;
using OptText = std::optional<QString>;

Q_DECLARE_METATYPE(sipua::CallState)

namespace {
// Two registered lines: 1 "Office" (alice) and 2 without a label (bob).
struct CallsFixture : EngineFixture {
  CallsFixture() {
    connectLines({account(1, QStringLiteral("alice"), QStringLiteral("Office")), account(2, QStringLiteral("bob"))});
    registerAll();
    clearRecords();
  }
  FakeUserAgent *line1() { return agents.agent(0); }
  FakeUserAgent *line2() { return agents.agent(1); }
  std::shared_ptr<FakeCall> outgoing(const QString &target, std::optional<std::int64_t> lineId = std::nullopt) {
    if (!service->call(target, lineId)) return nullptr;
    auto *agent = lineId == 2 ? line2() : line1();
    agent->callEvent(agent->lastCall, CallState::CallInitiation, Originator::Local);
    return agent->lastCall;
  }
  // QList::value gives a default-constructed CallInfo when nothing is listed, so tests that expect
  // one call read index 0 without a bounds check.
  CallInfo only() const { return service->currentCalls().value(0); }
};
// A cause with only a name and no SIP status, used wherever a test just needs a call to end.
const Cause kCanceled{std::nullopt, std::nullopt, QStringLiteral("Canceled")};
}  // namespace

class SipCallsTest : public QObject {
  Q_OBJECT
 private slots:
  // An incoming call gives one log line and one publication, and is listed as ringing with its
  // number, name, line and no end or answer data.
  void incomingCallIsListedRinging() {
    CallsFixture f;
    f.line2()->incoming(QStringLiteral("in-1"), QStringLiteral("1002"), QStringLiteral("Bob B."));
    QCOMPARE(f.logs, QStringList{QStringLiteral("Call 1002: CALL_INITIATION")});
    QCOMPARE(f.published.size(), 1);
    const auto info = f.only();
    QCOMPARE(info.id, QStringLiteral("in-1"));
    QCOMPARE(info.lineId, std::int64_t(2));
    QCOMPARE(info.direction, CallDirection::incoming);
    QCOMPARE(info.remoteNumber, QStringLiteral("1002"));
    QCOMPARE(info.remoteName, OptText(QStringLiteral("Bob B.")));
    QCOMPARE(info.phase, CallPhase::ringing);
    QVERIFY(!info.muted && !info.held && !info.earlyMedia);
    QVERIFY(!info.answeredAt && !info.endReason);
  }

  // An empty user from the agent is listed under the fixed text "unknown", not as an empty number.
  void incomingWithoutUserIsUnknown() {
    CallsFixture f;
    f.line1()->incoming(QStringLiteral("in-1"), QString());
    QCOMPARE(f.only().remoteNumber, QStringLiteral("unknown"));
  }

  // An event with an empty id, or with no call at all, is dropped before anything is logged or
  // listed.
  void callWithoutIdIsIgnored() {
    CallsFixture f;
    f.line1()->incoming(QString(), QStringLiteral("1002"));
    f.line1()->callEvent(nullptr, CallState::CallInitiation);
    QVERIFY(f.service->currentCalls().isEmpty());
    QVERIFY(f.logs.isEmpty());
  }

  // A second incoming call is refused with 486 while a listed call has not ended.
  void busyRule_data() {
    QTest::addColumn<QString>("first");  // how the first call stands
    QTest::addColumn<bool>("refused");
    QTest::newRow("outgoing dialing") << "dialing" << true;
    QTest::newRow("incoming ringing") << "ringing" << true;
    QTest::newRow("active") << "active" << true;
    // An ended call that is still listed does not make the phone busy. The removed row advances
    // past the removal delay so the first call is gone before the second arrives.
    QTest::newRow("ended, still listed") << "ended" << false;
    QTest::newRow("removed") << "removed" << false;
  }
  void busyRule() {
    QFETCH(QString, first);
    QFETCH(bool, refused);
    CallsFixture f;
    std::shared_ptr<FakeCall> call;
    if (first == QLatin1String("dialing")) {
      call = f.outgoing(QStringLiteral("1003"));
    } else {
      call = f.line1()->incoming(QStringLiteral("in-1"), QStringLiteral("1003"));
      if (first == QLatin1String("active")) f.line1()->callEvent(call, CallState::Confirmed);
      if (first == QLatin1String("ended") || first == QLatin1String("removed"))
        f.line1()->callEvent(call, CallState::Ended, Originator::Remote, kCanceled);
      // Two seconds is the removal delay for an Ended call (see removalAfterEnd), so after this
      // the first call is no longer listed.
      if (first == QLatin1String("removed")) f.clock->advance(std::chrono::seconds(2));
    }
    // Taken after the first call's setup so a refused second call can be shown to leave the list
    // exactly as it was.
    const auto before = f.service->currentCalls();
    f.clearRecords();

    auto second = f.line2()->incoming(QStringLiteral("in-2"), QStringLiteral("1004"));
    if (refused) {
      // A refused call is hung up with 486 and is never listed or published, though its initiation
      // is still logged before the busy line.
      QCOMPARE(second->ops, QStringList{QStringLiteral("hangup 486")});
      QCOMPARE(f.logs, (QStringList{QStringLiteral("Call 1004: CALL_INITIATION"),
                                    QStringLiteral("Busy: rejecting second call from 1004")}));
      QCOMPARE(f.service->currentCalls(), before);
      QVERIFY(f.published.isEmpty());
      // Its later end is logged but lists nothing.
      f.line2()->callEvent(second, CallState::Failed, Originator::Local, {486, QStringLiteral("Busy Here"), QStringLiteral("Busy")});
      QCOMPARE(f.service->currentCalls(), before);
    } else {
      // When not refused, the agent's call gets no operations and is appended after any
      // still-listed ended call, in the ringing phase.
      QVERIFY(second->ops.isEmpty());
      QCOMPARE(f.service->currentCalls().last().id, QStringLiteral("in-2"));
      QCOMPARE(f.service->currentCalls().last().phase, CallPhase::ringing);
    }
  }

  // The busy rule is applied only to incoming calls: a second outgoing call is placed and both are
  // listed.
  void secondOutgoingCallIsNotRefused() {
    CallsFixture f;
    f.outgoing(QStringLiteral("1003"));
    QVERIFY(f.outgoing(QStringLiteral("1004")));
    QCOMPARE(f.service->currentCalls().size(), 2);
  }

  // 180 moves an outgoing call from dialing to ringing. 183 sets earlyMedia, which a later 180
  // does not clear. Accepted gives connecting, and the first Confirmed gives active and stamps
  // answeredAt.
  void outgoingLifecycle() {
    CallsFixture f;
    auto call = f.outgoing(QStringLiteral("1003"));
    QCOMPARE(f.only().phase, CallPhase::dialing);
    QCOMPARE(f.only().direction, CallDirection::outgoing);
    f.line1()->callEvent(call, CallState::Progress, Originator::Remote, {180, QStringLiteral("Ringing"), {}});
    QCOMPARE(f.only().phase, CallPhase::ringing);
    QVERIFY(!f.only().earlyMedia);
    f.line1()->callEvent(call, CallState::Progress, Originator::Remote, {183, QStringLiteral("Session Progress"), {}});
    QVERIFY(f.only().earlyMedia);
    f.line1()->callEvent(call, CallState::Progress, Originator::Remote, {180, QStringLiteral("Ringing"), {}});
    QVERIFY(f.only().earlyMedia);  // stays once set
    f.line1()->callEvent(call, CallState::Accepted, Originator::Remote, {200, QStringLiteral("OK"), {}});
    QCOMPARE(f.only().phase, CallPhase::connecting);
    // Moving the clock between Accepted and Confirmed shows answeredAt is taken at Confirmed (1.5
    // s later), not at acceptance.
    f.clock->advance(std::chrono::milliseconds(1500));
    const auto answeredAt = f.clock->now();
    f.line1()->callEvent(call, CallState::Confirmed);
    QCOMPARE(f.only().phase, CallPhase::active);
    QCOMPARE(f.only().answeredAt, std::optional<QDateTime>(answeredAt));
    f.clock->advance(std::chrono::seconds(30));
    // A later Confirmed, as from a re-INVITE 30 s on, must not move answeredAt; it is still
    // logged.
    f.line1()->callEvent(call, CallState::Confirmed);  // re-INVITE
    QCOMPARE(f.only().answeredAt, std::optional<QDateTime>(answeredAt));
    QCOMPARE(f.logs, (QStringList{QStringLiteral("Calling sip:1003@pbx.example.test on Office"),
                                  QStringLiteral("Call 1003: CALL_INITIATION"), QStringLiteral("Call 1003: PROGRESS (180 Ringing)"),
                                  QStringLiteral("Call 1003: PROGRESS (183 Session Progress)"),
                                  QStringLiteral("Call 1003: PROGRESS (180 Ringing)"), QStringLiteral("Call 1003: ACCEPTED (200 OK)"),
                                  QStringLiteral("Call 1003: CONFIRMED"), QStringLiteral("Call 1003: CONFIRMED")}));
  }

  // States that only produce a log line; each row gives the exact line expected for call 1002.
  void onlyLoggedStatesChangeNothing_data() {
    QTest::addColumn<CallState>("state");
    QTest::addColumn<QString>("line");
    QTest::newRow("connecting") << CallState::Connecting << "Call 1002: CONNECTING";
    QTest::newRow("stream") << CallState::Stream << "Call 1002: STREAM";
    QTest::newRow("muted") << CallState::Muted << "Call 1002: MUTED";
    QTest::newRow("unmuted") << CallState::Unmuted << "Call 1002: UNMUTED";
    QTest::newRow("refer") << CallState::Refer << "Call 1002: REFER";
    QTest::newRow("none") << CallState::None << "Call 1002: NONE";
  }
  // After one of these events the listed CallInfo compares equal to the snapshot and nothing is
  // published.
  void onlyLoggedStatesChangeNothing() {
    QFETCH(CallState, state);
    QFETCH(QString, line);
    CallsFixture f;
    auto call = f.line1()->incoming(QStringLiteral("in-1"), QStringLiteral("1002"));
    const auto before = f.only();
    f.clearRecords();
    f.line1()->callEvent(call, state, Originator::Local);
    QCOMPARE(f.logs, QStringList{line});
    QCOMPARE(f.only(), before);
    QVERIFY(f.published.isEmpty());
  }

  // For an outgoing call the prefix is stripped from the listed number (here "*12" leaves
  // "09121234567"), while the agent still dials the full string. An incoming call with the same
  // digits keeps them unchanged.
  void aliasPrefixOnlyForOutgoing() {
    CallsFixture f;
    auto out = f.outgoing(QStringLiteral("*1209121234567"));
    QCOMPARE(f.only().remoteNumber, QStringLiteral("09121234567"));
    QCOMPARE(f.agents.records[0]->callTargets, QStringList{QStringLiteral("sip:*1209121234567@pbx.example.test")});
    f.line1()->callEvent(out, CallState::Ended, Originator::Local, kCanceled);
    // The ended outgoing call is dismissed so that only() afterwards reads the incoming call, and
    // so the busy rule does not count it.
    f.service->dismissEnded(out->id());
    f.line1()->incoming(QStringLiteral("in-1"), QStringLiteral("*1209121234567"));
    QCOMPARE(f.only().remoteNumber, QStringLiteral("*1209121234567"));
  }

  // Each row states whether the call is placed, the single target handed to an agent (empty when
  // none is), and the one log line. A line id of 0 means no line is chosen.
  void placing_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("lineId");  // 0: none given
    QTest::addColumn<bool>("line1Registered");
    QTest::addColumn<bool>("placed");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QString>("logLine");
    QTest::newRow("bare number, first registered line")
        << "1001" << 0 << true << true << "sip:1001@pbx.example.test" << "Calling sip:1001@pbx.example.test on Office";
    QTest::newRow("sip address as given") << "sip:carol@other.test" << 0 << true << true << "sip:carol@other.test"
                                          << "Calling sip:carol@other.test on Office";
    QTest::newRow("at-sign as given") << "carol@other.test" << 0 << true << true << "carol@other.test"
                                      << "Calling carol@other.test on Office";
    // A line without a label is named in the log by its user name.
    QTest::newRow("chosen line without label: user name")
        << "1001" << 2 << true << true << "sip:1001@pbx.example.test" << "Calling sip:1001@pbx.example.test on bob";
    QTest::newRow("first line unregistered: the next registered one")
        << "1001" << 0 << false << true << "sip:1001@pbx.example.test" << "Calling sip:1001@pbx.example.test on bob";
    // A chosen line that is not registered is not replaced by another registered line; the call is
    // refused with the same log as an unknown line.
    QTest::newRow("chosen line unregistered, another registered")
        << "1001" << 1 << false << false << "" << "Cannot call 1001: not registered";
    QTest::newRow("unknown line") << "1001" << 9 << true << false << "" << "Cannot call 1001: not registered";
    // Exactly kMaxTargetLength characters is still accepted. The 25000-character row is refused
    // before any agent sees it, and its log shows only a shortened prefix with an ellipsis plus
    // the full length.
    QTest::newRow("longest target") << QString(kMaxTargetLength, u'1') << 0 << true << true
                                    << "sip:" + QString(kMaxTargetLength, u'1') + "@pbx.example.test"
                                    << "Calling sip:" + QString(kMaxTargetLength, u'1') + "@pbx.example.test on Office";
    QTest::newRow("longer than a number or SIP address can be: refused before anything is sent")
        << QString(25000, u'1') << 0 << true << false << ""
        << QStringLiteral("Cannot call 11111111111111111111…: too long for a number or SIP address (25000 characters)");
  }
  void placing() {
    QFETCH(QString, target);
    QFETCH(int, lineId);
    QFETCH(bool, line1Registered);
    QFETCH(bool, placed);
    QFETCH(QString, sent);
    QFETCH(QString, logLine);
    CallsFixture f;
    if (!line1Registered) f.line1()->registration(sipua::RegistrationState::Unregistered);
    f.clearRecords();
    // The int column cannot hold an optional, so 0 is mapped to nullopt here.
    const bool result = f.service->call(target, lineId ? std::optional<std::int64_t>(lineId) : std::nullopt);
    QCOMPARE(result, placed);
    QCOMPARE(f.logs, QStringList{logLine});
    // Both agents' targets are joined, which checks that exactly one agent received the call and
    // no other target was sent.
    QStringList targets = f.agents.records[0]->callTargets + f.agents.records[1]->callTargets;
    QCOMPARE(targets, sent.isEmpty() ? QStringList{} : QStringList{sent});
  }

  // When the agent cannot place the call, call() returns false; the "Calling" line is logged
  // before the agent is asked, so it stays the only log line.
  void agentThatCannotCallAnswersNo() {
    CallsFixture f;
    f.agents.callsPossible = false;
    QVERIFY(!f.service->call(QStringLiteral("1001")));
    QCOMPARE(f.logs, QStringList{QStringLiteral("Calling sip:1001@pbx.example.test on Office")});
  }

  // With no lines connected at all, a call is refused with the same not-registered message.
  void noLineNoCall() {
    EngineFixture f;
    QVERIFY(!f.service->call(QStringLiteral("1001")));
    QCOMPARE(f.logs, QStringList{QStringLiteral("Cannot call 1001: not registered")});
  }

  // Hanging up an incoming call that is still ringing declines it with 486. Once answered it is a
  // plain hangup, both while connecting and after Confirmed.
  void declineThenHangupAfterAnswer() {
    CallsFixture f;
    auto ringing = f.line1()->incoming(QStringLiteral("in-1"), QStringLiteral("1002"));
    f.service->hangup(QStringLiteral("in-1"));
    QCOMPARE(ringing->ops, QStringList{QStringLiteral("hangup 486")});

    // The failure ends the first call and the dismiss removes it, so the next incoming call is not
    // refused as busy and only() reads the new one.
    f.line1()->callEvent(ringing, CallState::Failed, Originator::Local, {486, QStringLiteral("Busy Here"), QStringLiteral("Rejected")});
    f.service->dismissEnded(QStringLiteral("in-1"));
    auto answered = f.line1()->incoming(QStringLiteral("in-2"), QStringLiteral("1002"));
    // answer() moves the phase to connecting at once, before any Confirmed event.
    f.service->answer(QStringLiteral("in-2"));
    QCOMPARE(f.only().phase, CallPhase::connecting);
    QCOMPARE(answered->ops, QStringList{QStringLiteral("answer audio")});
    f.service->hangup(QStringLiteral("in-2"));  // still connecting: plain
    QCOMPARE(answered->ops.last(), QStringLiteral("hangup"));
    f.line1()->callEvent(answered, CallState::Confirmed);
    f.service->hangup(QStringLiteral("in-2"));
    QCOMPARE(answered->ops.last(), QStringLiteral("hangup"));
  }

  // The 486 decline applies only to a ringing incoming call; hanging up an outgoing call that is
  // ringing at the far end is plain.
  void outgoingRingingHangupIsPlain() {
    CallsFixture f;
    auto call = f.outgoing(QStringLiteral("1003"));
    f.line1()->callEvent(call, CallState::Progress, Originator::Remote, {180, QStringLiteral("Ringing"), {}});
    f.service->hangup(call->id());
    QCOMPARE(call->ops, QStringList{QStringLiteral("hangup")});
  }

  // setHeld and setMuted update the listed call at once and publish each change. An Unmuted event
  // from the agent is ignored for the muted flag. DTMF is passed through as given, and a transfer
  // target is expanded to a SIP address for the REFER.
  void holdMuteDtmfTransfer() {
    CallsFixture f;
    auto call = f.line2()->incoming(QStringLiteral("in-1"), QStringLiteral("1002"));
    f.service->answer(QStringLiteral("in-1"));
    f.line2()->callEvent(call, CallState::Confirmed);
    f.clearRecords();

    f.service->setHeld(QStringLiteral("in-1"), true);
    QVERIFY(f.only().held);
    f.service->setMuted(QStringLiteral("in-1"), true);
    QVERIFY(f.only().muted);
    f.line2()->callEvent(call, CallState::Unmuted, Originator::Local);  // mute events are not used
    QVERIFY(f.only().muted);
    f.service->setMuted(QStringLiteral("in-1"), false);
    f.service->setHeld(QStringLiteral("in-1"), false);
    QVERIFY(!f.only().held && !f.only().muted);
    f.service->sendDtmf(QStringLiteral("in-1"), QStringLiteral("12#"));
    f.service->transfer(QStringLiteral("in-1"), QStringLiteral("1005"));
    QCOMPARE(call->ops, (QStringList{QStringLiteral("answer audio"), QStringLiteral("hold"), QStringLiteral("mute"),
                                     QStringLiteral("unmute"), QStringLiteral("unhold"), QStringLiteral("dtmf 12#"),
                                     QStringLiteral("refer sip:1005@pbx.example.test")}));
    QCOMPARE(f.logs.last(), QStringLiteral("Transferring to sip:1005@pbx.example.test"));
    // Four publications: hold, mute, unmute and unhold; DTMF and transfer change no listed field.
    QCOMPARE(f.published.size(), 4);  // hold, mute, unmute, unhold; transfer changes nothing
    // A target longer than any number or SIP address is refused before a REFER is sent.
    f.service->transfer(QStringLiteral("in-1"), QString(kMaxTargetLength + 1, u'5'));
    // Still seven operations: the over-long transfer reached the agent's call as nothing at all.
    QCOMPARE(call->ops.size(), 7);
    QCOMPARE(f.logs.last(), QStringLiteral("Cannot transfer to 55555555555555555555…: too long for a number or SIP address (%1 characters)")
                                .arg(kMaxTargetLength + 1));
    QCOMPARE(f.only().phase, CallPhase::active);
  }

  // Hold and Unhold events from the agent count only when locally originated; a remote hold leaves
  // held false.
  void holdEventsOnlyWhenLocal_data() {
    QTest::addColumn<int>("originator");
    QTest::addColumn<bool>("held");
    QTest::newRow("local") << int(Originator::Local) << true;
    QTest::newRow("remote") << int(Originator::Remote) << false;
  }
  void holdEventsOnlyWhenLocal() {
    QFETCH(int, originator);
    QFETCH(bool, held);
    CallsFixture f;
    auto call = f.line1()->incoming(QStringLiteral("in-1"), QStringLiteral("1002"));
    f.line1()->callEvent(call, CallState::Confirmed);
    f.line1()->callEvent(call, CallState::Hold, Originator(originator));
    QCOMPARE(f.only().held, held);
    f.line1()->callEvent(call, CallState::Unhold, Originator(originator));
    // Unhold always leaves held false, whichever side sent it.
    QVERIFY(!f.only().held);
  }

  // Every action with an unknown id is a no-op: no agent operation, log or publication.
  // dismissEnded on a call that has not ended also leaves it listed.
  void unknownCallIdsDoNothing() {
    CallsFixture f;
    auto call = f.line1()->incoming(QStringLiteral("in-1"), QStringLiteral("1002"));
    f.clearRecords();
    const QString other = QStringLiteral("nope");
    f.service->answer(other);
    f.service->hangup(other);
    f.service->setHeld(other, true);
    f.service->setMuted(other, true);
    f.service->sendDtmf(other, QStringLiteral("1"));
    f.service->transfer(other, QStringLiteral("1005"));
    f.service->dismissEnded(other);
    f.service->dismissEnded(QStringLiteral("in-1"));  // not ended
    QVERIFY(call->ops.isEmpty());
    QVERIFY(f.published.isEmpty());
    QVERIFY(f.logs.isEmpty());
    QCOMPARE(f.service->currentCalls().size(), 1);
  }

  // endReason prefers the cause name and falls back to "status reason"; with neither it stays
  // empty. The log line prefers status and reason, falling back to the name, so the 486 row logs
  // "486 Busy Here" while the reason reads "Busy".
  void endReason_data() {
    QTest::addColumn<CallState>("state");
    QTest::addColumn<Cause>("cause");
    QTest::addColumn<OptText>("reason");
    QTest::addColumn<QString>("logLine");
    QTest::newRow("cause name") << CallState::Ended << Cause{std::nullopt, std::nullopt, QStringLiteral("Terminated")}
                                << OptText(QStringLiteral("Terminated")) << "Call 1002: ENDED (Terminated)";
    QTest::newRow("cause name over status") << CallState::Failed << Cause{486, QStringLiteral("Busy Here"), QStringLiteral("Busy")}
                                            << OptText(QStringLiteral("Busy")) << "Call 1002: FAILED (486 Busy Here)";
    QTest::newRow("status only") << CallState::Failed << Cause{503, QStringLiteral("Service Unavailable"), std::nullopt}
                                 << OptText(QStringLiteral("503 Service Unavailable")) << "Call 1002: FAILED (503 Service Unavailable)";
    QTest::newRow("nothing") << CallState::Ended << Cause{} << OptText() << "Call 1002: ENDED";
  }
  void endReason() {
    QFETCH(CallState, state);
    QFETCH(Cause, cause);
    QFETCH(OptText, reason);
    QFETCH(QString, logLine);
    CallsFixture f;
    auto call = f.line1()->incoming(QStringLiteral("in-1"), QStringLiteral("1002"));
    f.clearRecords();
    f.line1()->callEvent(call, state, Originator::Remote, cause);
    QCOMPARE(f.logs, QStringList{logLine});
    QCOMPARE(f.only().phase, CallPhase::ended);
    QCOMPARE(f.only().endReason, reason);
    // Once a call has ended the service no longer holds the agent's call, so this hangup sends it
    // nothing.
    f.service->hangup(QStringLiteral("in-1"));  // the agent's call is forgotten
    QVERIFY(call->ops.isEmpty());
  }

  // Ended calls stay listed 2000 ms and failed calls 4000 ms before they are removed.
  void removalAfterEnd_data() {
    QTest::addColumn<CallState>("state");
    QTest::addColumn<int>("keptMs");
    QTest::newRow("ended: 2 s") << CallState::Ended << 2000;
    QTest::newRow("failed: 4 s") << CallState::Failed << 4000;
  }
  // Stepping to one millisecond before the delay and then across it pins the exact boundary. The
  // removal publishes a single empty list.
  void removalAfterEnd() {
    QFETCH(CallState, state);
    QFETCH(int, keptMs);
    CallsFixture f;
    auto call = f.line1()->incoming(QStringLiteral("in-1"), QStringLiteral("1002"));
    f.line1()->callEvent(call, state, Originator::Remote, kCanceled);
    f.clearRecords();
    f.clock->advance(std::chrono::milliseconds(keptMs - 1));
    QCOMPARE(f.service->currentCalls().size(), 1);
    f.clock->advance(std::chrono::milliseconds(1));
    QVERIFY(f.service->currentCalls().isEmpty());
    QCOMPARE(f.published, QList<QList<CallInfo>>{QList<CallInfo>{}});
  }

  // dismissEnded removes an ended call at once, and the removal timer it had scheduled later does
  // nothing: it neither removes another call nor publishes.
  void dismissRemovesAtOnceAndTheTimerThenDoesNothing() {
    CallsFixture f;
    auto first = f.line1()->incoming(QStringLiteral("in-1"), QStringLiteral("1002"));
    f.line1()->callEvent(first, CallState::Ended, Originator::Remote, kCanceled);
    f.service->dismissEnded(QStringLiteral("in-1"));
    QVERIFY(f.service->currentCalls().isEmpty());
    f.line1()->incoming(QStringLiteral("in-2"), QStringLiteral("1003"));
    f.clearRecords();
    // Five seconds passes the 2 s removal delay of the dismissed call, so its timer has fired by
    // now.
    f.clock->advance(std::chrono::seconds(5));
    QCOMPARE(f.service->currentCalls().size(), 1);
    QVERIFY(f.published.isEmpty());
  }

  // Calls keep their arrival order. The ended in-1 stays first and the outgoing call is appended.
  // in-3 is refused by the busy rule because the dialing outgoing call is live, while the ended
  // in-1 does not count.
  void listKeepsInsertionOrder() {
    CallsFixture f;
    auto first = f.line1()->incoming(QStringLiteral("in-1"), QStringLiteral("1002"));
    f.line1()->callEvent(first, CallState::Ended, Originator::Remote, kCanceled);
    f.outgoing(QStringLiteral("1003"));
    f.line2()->incoming(QStringLiteral("in-3"), QStringLiteral("1004"));  // refused: the outgoing lives
    QCOMPARE(f.service->currentCalls().size(), 2);
    QCOMPARE(f.service->currentCalls()[0].id, QStringLiteral("in-1"));
    QCOMPARE(f.service->currentCalls()[1].direction, CallDirection::outgoing);
  }

  // After dispose neither the pending removal timer nor an explicit dismiss publishes anything.
  void nothingPublishedAfterDispose() {
    CallsFixture f;
    auto call = f.line1()->incoming(QStringLiteral("in-1"), QStringLiteral("1002"));
    f.line1()->callEvent(call, CallState::Ended, Originator::Remote, kCanceled);
    f.service->dispose();
    f.clearRecords();
    f.clock->advance(std::chrono::seconds(3));
    f.service->dismissEnded(QStringLiteral("in-1"));
    QVERIFY(f.published.isEmpty());
  }
};

TAVU_TEST_GUILESS_MAIN(SipCallsTest)
#include "sip_calls_test.moc"
