// The line half of SipService: what each agent is given, the folded status, the connection log,
// connect/disconnect and their interleaving.

#include "engine_fixture.h"
#include "tests/suites/test_metatypes.h"
#include "tests/suites/test_suite.h"

#include <QTest>

using namespace tavu;
using namespace tavu::testing;
using sipua::Cause;
using sipua::RegistrationState;
using sipua::TransportState;

namespace {
// One event for the recompute table: line index, registration state, cause.
struct RegEvent {
  // Zero-based agent index; line ids are index + 1 because the tests connect ids 1 and 2 in that
  // order.
  int line;
  RegistrationState state;
  Cause cause;
};
using RegEvents = QList<RegEvent>;
using OptText = std::optional<QString>;
// Causes with a status and reason but no name, shown in logs and errors as "401 Unauthorized" and
// "403 Forbidden".
const Cause kUnauthorized{401, QStringLiteral("Unauthorized"), std::nullopt};
const Cause kForbidden{403, QStringLiteral("Forbidden"), std::nullopt};
}  // namespace

// Registered so these types can be used as QTest data columns and fetched with QFETCH.
Q_DECLARE_METATYPE(RegEvents)
Q_DECLARE_METATYPE(tavu::RegistrationStatus)
Q_DECLARE_METATYPE(tavu::TransportStatus)
Q_DECLARE_METATYPE(sipua::RegistrationState)
Q_DECLARE_METATYPE(sipua::TransportState)

class SipLinesTest : public QObject {
  Q_OBJECT
 private slots:
  // Each agent gets its account's URL, SIP URI, credentials and ICE servers, plus fixed values: a
  // 300 s register expiry, RFC 2833 DTMF and a 2–30 s recovery backoff. A missing display name
  // falls back to the user name, and missing ICE servers stay empty.
  void settingsGivenToEachAgent() {
    EngineFixture f;
    auto first = account(7, QStringLiteral("alice"), QStringLiteral("Office"));
    first.displayName = QStringLiteral("Alice A.");
    first.iceServers = {{{QStringLiteral("urls"), QStringLiteral("stun:stun.example.test:3478")}}};
    auto second = account(8, QStringLiteral("alice2"));
    f.connectLines({first, second});

    QCOMPARE(f.agents.records.size(), std::size_t(2));
    const auto &s = *f.agents.records[0]->settings;
    QCOMPARE(s.webSocketUrl, QUrl(QStringLiteral("wss://pbx.example.test:8089/ws")));
    QCOMPARE(s.sipUri, QStringLiteral("sip:alice@pbx.example.test"));
    QCOMPARE(s.authorizationUser, QStringLiteral("alice"));
    QCOMPARE(s.password, QStringLiteral("secret-alice"));
    QCOMPARE(s.displayName, QStringLiteral("Alice A."));
    QCOMPARE(s.userAgent, QStringLiteral("Tavu Phone"));
    QVERIFY(s.registerOnStart);
    QCOMPARE(s.registerExpiresSeconds, 300);
    QCOMPARE(s.dtmfMode, sipua::DtmfMode::Rfc2833);
    QCOMPARE(s.connectionRecoveryMinSeconds, 2);
    QCOMPARE(s.connectionRecoveryMaxSeconds, 30);
    QCOMPARE(s.iceServers, first.iceServers);
    const auto &t = *f.agents.records[1]->settings;
    QCOMPARE(t.displayName, QStringLiteral("alice2"));  // no display name: the user name
    QVERIFY(t.iceServers.isEmpty());                     // the agent's default

    QCOMPARE(f.logs, (QStringList{QStringLiteral("Connecting to wss://pbx.example.test:8089/ws as sip:alice@pbx.example.test"),
                                  QStringLiteral("Connecting to wss://pbx.example.test:8089/ws as sip:alice2@pbx.example.test")}));
    // The starting status, then the recompute over two registering lines.
    QCOMPARE(f.statuses.size(), 2);
    // The first status is the fixed starting value, published before any agent is created.
    QCOMPARE(f.statuses[0], SipStatus::starting());
    QCOMPARE(f.statuses[1].registration, RegistrationStatus::registering);
    QCOMPARE(f.statuses[1].transport, TransportStatus::connecting);
    QCOMPARE(f.statuses[1].lines.size(), 2);
  }

  // For a repeated id the later account wins but keeps the first one's place, so "c" is started
  // before "b" and only ids 1 and 2 remain.
  void laterAccountWithSameIdReplacesEarlier() {
    EngineFixture f;
    f.connectLines({account(1, QStringLiteral("a")), account(2, QStringLiteral("b")), account(1, QStringLiteral("c"))});
    QCOMPARE(f.agents.events, (QStringList{QStringLiteral("start c"), QStringLiteral("start b")}));
    QCOMPARE(f.service->status().lines.keys(), (QList<std::int64_t>{1, 2}));
  }

  // Connecting with no accounts publishes only the starting status and logs nothing.
  void connectWithoutAccountsPublishesOnlyStarting() {
    EngineFixture f;
    f.connectLines({});
    QCOMPARE(f.statuses, QList<SipStatus>{SipStatus::starting()});
    QVERIFY(f.logs.isEmpty());
  }

  // The folded status after a sequence of registration events on two lines.
  void recompute_data() {
    QTest::addColumn<RegEvents>("events");
    QTest::addColumn<RegistrationStatus>("registration");
    QTest::addColumn<OptText>("error");
    // The rules these rows pin down: any registered line makes the whole registered and clears the
    // error. Otherwise any line still registering (a line with no event yet) gives registering.
    // Otherwise the result is failed, with unregistered lines counted alongside failed ones.
    QTest::newRow("registered + failed")
        << RegEvents{{0, RegistrationState::Registered, {}}, {1, RegistrationState::RegistrationFailed, kUnauthorized}}
        << RegistrationStatus::registered << OptText();
    // The error comes from the latest event's cause when it has one.
    QTest::newRow("registering + failed: the event's error")
        << RegEvents{{1, RegistrationState::RegistrationFailed, kUnauthorized}} << RegistrationStatus::registering
        << OptText(QStringLiteral("401 Unauthorized"));
    // Without a cause on the latest event, the error comes from a failed line.
    QTest::newRow("unregistered + failed, event without cause: the failed line's error")
        << RegEvents{{1, RegistrationState::RegistrationFailed, kForbidden}, {0, RegistrationState::None, {}}}
        << RegistrationStatus::failed << OptText(QStringLiteral("403 Forbidden"));
    QTest::newRow("all failed")
        << RegEvents{{0, RegistrationState::RegistrationFailed, kForbidden}, {1, RegistrationState::RegistrationFailed, kUnauthorized}}
        << RegistrationStatus::failed << OptText(QStringLiteral("401 Unauthorized"));
    QTest::newRow("unregistered + failed counts as failed")
        << RegEvents{{0, RegistrationState::Unregistered, {}}, {1, RegistrationState::RegistrationFailed, kForbidden}}
        << RegistrationStatus::failed << OptText(QStringLiteral("403 Forbidden"));
    QTest::newRow("first line in table order gives the error")
        << RegEvents{{1, RegistrationState::RegistrationFailed, kUnauthorized}, {0, RegistrationState::RegistrationFailed, kForbidden},
                     {1, RegistrationState::None, {}}}
        << RegistrationStatus::failed << OptText(QStringLiteral("403 Forbidden"));
    QTest::newRow("both registered")
        << RegEvents{{0, RegistrationState::Registered, {}}, {1, RegistrationState::Registered, {}}}
        << RegistrationStatus::registered << OptText();
  }
  // Each event is fed to its agent in order, then the aggregate and every line's own state are
  // compared.
  void recompute() {
    QFETCH(RegEvents, events);
    QFETCH(RegistrationStatus, registration);
    QFETCH(OptText, error);
    EngineFixture f;
    f.connectLines({account(1, QStringLiteral("alice")), account(2, QStringLiteral("bob"))});
    for (const auto &e : events) f.agents.agent(e.line)->registration(e.state, e.cause);
    const auto &status = f.service->status();
    QCOMPARE(status.registration, registration);
    QCOMPARE(status.error, error);
    // Each line's own state, whatever the aggregate.
    QMap<std::int64_t, RegistrationStatus> lines{{1, RegistrationStatus::registering}, {2, RegistrationStatus::registering}};
    // The expected per-line map: Registered gives registered, RegistrationFailed gives failed, any
    // other state gives unregistered, and lines without events stay registering.
    for (const auto &e : events)
      lines[e.line + 1] = e.state == RegistrationState::Registered           ? RegistrationStatus::registered
                          : e.state == RegistrationState::RegistrationFailed ? RegistrationStatus::failed
                                                                              : RegistrationStatus::unregistered;
    QCOMPARE(status.lines, lines);
  }

  // Registration log lines name the line by user. A cause with only a status code prints just the
  // code.
  void registrationLog_data() {
    QTest::addColumn<RegistrationState>("state");
    QTest::addColumn<Cause>("cause");
    QTest::addColumn<QString>("line");
    QTest::newRow("registered") << RegistrationState::Registered << Cause{} << "Registration (alice): REGISTERED";
    QTest::newRow("failed 401") << RegistrationState::RegistrationFailed << kUnauthorized
                                << "Registration (alice): REGISTRATION_FAILED (401 Unauthorized)";
    QTest::newRow("unregistered") << RegistrationState::Unregistered << Cause{} << "Registration (alice): UNREGISTERED";
    QTest::newRow("none, timeout") << RegistrationState::None << Cause{408, std::nullopt, std::nullopt}
                                   << "Registration (alice): NONE (408)";
  }
  void registrationLog() {
    QFETCH(RegistrationState, state);
    QFETCH(Cause, cause);
    QFETCH(QString, line);
    EngineFixture f;
    f.connectLines({account(1, QStringLiteral("alice"))});
    f.clearRecords();
    f.agents.agent(0)->registration(state, cause);
    QCOMPARE(f.logs, QStringList{line});
  }

  // Disconnected and None both give a disconnected transport with the cause as the error.
  // Connected and Connecting with no cause leave no error.
  void transportEvents_data() {
    QTest::addColumn<TransportState>("state");
    QTest::addColumn<Cause>("cause");
    QTest::addColumn<QString>("line");
    QTest::addColumn<TransportStatus>("transport");
    QTest::addColumn<OptText>("error");
    QTest::newRow("closed 1006") << TransportState::Disconnected << Cause{1006, std::nullopt, std::nullopt}
                                 << "Transport (alice): DISCONNECTED (1006)" << TransportStatus::disconnected
                                 << OptText(QStringLiteral("1006"));
    QTest::newRow("connected clears") << TransportState::Connected << Cause{} << "Transport (alice): CONNECTED"
                                      << TransportStatus::connected << OptText();
    QTest::newRow("connecting") << TransportState::Connecting << Cause{} << "Transport (alice): CONNECTING"
                                << TransportStatus::connecting << OptText();
    QTest::newRow("none is disconnected") << TransportState::None << Cause{std::nullopt, std::nullopt, QStringLiteral("Connection Error")}
                                          << "Transport (alice): NONE (Connection Error)" << TransportStatus::disconnected
                                          << OptText(QStringLiteral("Connection Error"));
  }
  void transportEvents() {
    QFETCH(TransportState, state);
    QFETCH(Cause, cause);
    QFETCH(QString, line);
    QFETCH(TransportStatus, transport);
    QFETCH(OptText, error);
    EngineFixture f;
    f.connectLines({account(1, QStringLiteral("alice"))});
    // An earlier disconnect with its own error shows each row replaces or clears it rather than
    // keeping it.
    f.agents.agent(0)->transport(TransportState::Disconnected, {std::nullopt, std::nullopt, QStringLiteral("earlier")});
    f.clearRecords();
    f.agents.agent(0)->transport(state, cause);
    QCOMPARE(f.logs, QStringList{line});
    QCOMPARE(f.service->status().transport, transport);
    QCOMPARE(f.service->status().error, error);
  }

  // When the latest event has no cause and one line is still registering, the error still comes
  // from the failed line.
  void registeringAndFailedWithoutEventErrorShowsTheFailedLines() {
    EngineFixture f;
    f.connectLines({account(1, QStringLiteral("alice")), account(2, QStringLiteral("bob"))});
    f.agents.agent(1)->registration(RegistrationState::RegistrationFailed, kUnauthorized);
    f.agents.agent(0)->transport(TransportState::Connected);  // an event without a cause
    QCOMPARE(f.service->status().registration, RegistrationStatus::registering);
    QCOMPARE(f.service->status().error, OptText(QStringLiteral("401 Unauthorized")));
  }

  // The transport aggregate follows the most recent transport event on any line, not a fold over
  // all lines.
  void transportLatestOverLines() {
    EngineFixture f;
    f.connectLines({account(1, QStringLiteral("a")), account(2, QStringLiteral("b"))});
    f.agents.agent(0)->transport(TransportState::Disconnected);
    f.agents.agent(1)->transport(TransportState::Connected);
    QCOMPARE(f.service->status().transport, TransportStatus::connected);
    f.agents.agent(1)->transport(TransportState::Disconnected);
    QCOMPARE(f.service->status().transport, TransportStatus::disconnected);
  }

  // A registration success clears the error even though another line's transport reported a
  // failure earlier.
  void registeredClearsErrorThoughTransportFailedElsewhere() {
    EngineFixture f;
    f.connectLines({account(1, QStringLiteral("a")), account(2, QStringLiteral("b"))});
    f.agents.agent(1)->transport(TransportState::Disconnected, {1006, std::nullopt, std::nullopt});
    f.agents.agent(0)->registration(RegistrationState::Registered);
    QCOMPARE(f.service->status().error, OptText());
  }

  // canCall is true only while some current line is registered. Reconnecting creates fresh agents,
  // which must register again.
  void canCallFollowsRegistration() {
    EngineFixture f;
    QVERIFY(!f.service->canCall());
    f.connectLines({account(1, QStringLiteral("a"))});
    QVERIFY(!f.service->canCall());
    f.registerAll();
    QVERIFY(f.service->canCall());
    f.disconnectLines();
    QVERIFY(!f.service->canCall());
    f.connectLines({account(1, QStringLiteral("a"))});
    QVERIFY(!f.service->canCall());  // until the new agent registers
  }

  // disconnect hangs up live calls first, unregisters only the registered line, then stops every
  // agent. The status returns to idle and "Disconnected" is logged last.
  void disconnectHangsUpUnregistersStops() {
    EngineFixture f;
    f.connectLines({account(1, QStringLiteral("a")), account(2, QStringLiteral("b"))});
    f.agents.agent(0)->registration(RegistrationState::Registered);  // b stays unregistered
    auto call = f.agents.agent(0)->incoming(QStringLiteral("in-1"), QStringLiteral("1002"));
    f.service->answer(QStringLiteral("in-1"));
    f.agents.agent(0)->callEvent(call, sipua::CallState::Confirmed);
    f.clearRecords();

    f.disconnectLines();
    QCOMPARE(f.agents.events, (QStringList{QStringLiteral("hangup in-1"), QStringLiteral("unregister a"),
                                           QStringLiteral("stop a"), QStringLiteral("stop b")}));
    QCOMPARE(f.service->status(), SipStatus::idle());
    QCOMPARE(f.statuses.last(), SipStatus::idle());
    QCOMPARE(f.logs.last(), QStringLiteral("Disconnected"));
    // The hung-up call is ended and waiting on its removal timer; no other timer is left pending.
    QCOMPARE(f.clock->pending(), std::size_t(1));  // only the removal of the ended call
  }

  // The agents ended nothing before they were stopped: the engine ends their calls itself.
  void stoppingLinesEndsTheirLiveCalls_data() {
    QTest::addColumn<bool>("answered");
    QTest::addColumn<QString>("reason");
    QTest::newRow("answered") << true << "Terminated";
    QTest::newRow("ringing") << false << "Canceled";
  }
  // Reconnecting replaces the agent. The call it held is ended by the service with Terminated if
  // it was confirmed and Canceled if it was still ringing, stays listed until its 2 s removal, and
  // no longer reaches the old agent's call.
  void stoppingLinesEndsTheirLiveCalls() {
    QFETCH(bool, answered);
    QFETCH(QString, reason);
    EngineFixture f;
    f.connectLines({account(1, QStringLiteral("a"))});
    f.registerAll();
    auto call = f.agents.agent(0)->incoming(QStringLiteral("in-1"), QStringLiteral("1002"));
    if (answered) f.agents.agent(0)->callEvent(call, sipua::CallState::Confirmed);

    f.connectLines({account(1, QStringLiteral("a"))});  // e.g. changed credentials
    QVERIFY(f.listed(QStringLiteral("in-1")));
    QCOMPARE(f.listed(QStringLiteral("in-1"))->phase, CallPhase::ended);
    QCOMPARE(f.listed(QStringLiteral("in-1"))->endReason, OptText(reason));
    f.service->hangup(QStringLiteral("in-1"));  // no longer known to any agent
    QVERIFY(!call->ops.contains(QStringLiteral("hangup")));
    f.clock->advance(std::chrono::seconds(2));
    QVERIFY(f.service->currentCalls().isEmpty());
  }

  // Both unregisters are sent together, and disconnect gives up waiting after 3000 ms. Each agent
  // is stopped once, and late unregister answers leave the idle status alone.
  void disconnectWaitsForUnregisterAtMostABoundedTime() {
    EngineFixture f;
    f.connectLines({account(1, QStringLiteral("a")), account(2, QStringLiteral("b"))});
    f.registerAll();
    f.agents.holdUnregisters = true;
    f.clearRecords();

    auto task = f.service->disconnect();
    QVERIFY(!task.isReady());
    // Both lines unregister at once, not one after the other.
    QCOMPARE(f.agents.events, (QStringList{QStringLiteral("unregister a"), QStringLiteral("unregister b")}));
    f.clock->advance(std::chrono::milliseconds(2999));
    // Lets queued continuations run after the clock moves, so the task's readiness reflects the
    // timeout.
    settle();
    QVERIFY(!task.isReady());
    f.clock->advance(std::chrono::milliseconds(1));
    settle();
    QVERIFY(task.isReady());
    QCOMPARE(f.service->status(), SipStatus::idle());
    QCOMPARE(f.agents.records[0]->stops, 1);
    QCOMPARE(f.agents.records[1]->stops, 1);
    f.agents.unregisterGate.release();  // late answers change nothing
    settle();
    QCOMPARE(f.service->status(), SipStatus::idle());
  }

  // A disconnect while the first start is held finishes at once. When that start completes, the
  // stale connect stops agent a, never starts b, and leaves no agent alive.
  void disconnectBetweenTwoStartsLeavesNothingStarted() {
    EngineFixture f;
    f.agents.holdStarts = true;
    auto connecting = f.service->connect({account(1, QStringLiteral("a")), account(2, QStringLiteral("b"))});
    QCOMPARE(f.agents.events, QStringList{QStringLiteral("start a")});

    auto disconnecting = f.service->disconnect();
    QVERIFY(disconnecting.isReady());
    QCOMPARE(f.service->status(), SipStatus::idle());

    f.agents.startGate.release();  // the first start completes after the disconnect
    settle();
    QVERIFY(connecting.isReady());
    QCOMPARE(f.agents.events, (QStringList{QStringLiteral("start a"), QStringLiteral("stop a"),
                                           QStringLiteral("stop (not started)"), QStringLiteral("stop a")}));
    QCOMPARE(f.agents.records[1]->starts, 0);
    for (const auto &record : f.agents.records) QVERIFY(!record->alive);
    QCOMPARE(f.service->status(), SipStatus::idle());
    QCOMPARE(f.statuses.last(), SipStatus::idle());
    // Five minutes creates no new agent records, so no watchdog restarts lines that a disconnect
    // ended.
    f.clock->advance(std::chrono::minutes(5));  // no watchdog brings them back
    QCOMPARE(f.agents.records.size(), std::size_t(2));
  }

  void newerConnectWinsOverAnOlderOne() {
    EngineFixture f;
    f.agents.holdStarts = true;
    auto older = f.service->connect({account(1, QStringLiteral("a")), account(2, QStringLiteral("b"))});
    f.agents.holdStarts = false;
    auto newer = f.service->connect({account(3, QStringLiteral("c"))});
    QVERIFY(newer.isReady());
    f.agents.startGate.release();
    settle();
    QVERIFY(older.isReady());
    QCOMPARE(f.agents.records[1]->starts, 0);  // b of the older pass never starts
    QVERIFY(!f.agents.records[0]->alive);
    QVERIFY(f.agents.records[2]->alive);
    QCOMPARE(f.service->status().lines.keys(), QList<std::int64_t>{3});
  }

  // A connect made while a disconnect waits on unregisters is not undone when that disconnect
  // finishes: line b stays alive and unstopped, and "Disconnected" is never logged.
  void connectDuringUnregisterKeepsTheNewLines() {
    EngineFixture f;
    f.connectLines({account(1, QStringLiteral("a"))});
    f.registerAll();
    f.agents.holdUnregisters = true;
    auto disconnecting = f.service->disconnect();
    f.agents.holdUnregisters = false;
    f.connectLines({account(2, QStringLiteral("b"))});
    f.agents.unregisterGate.release();
    settle();
    QVERIFY(disconnecting.isReady());
    QVERIFY(f.agents.records[1]->alive);
    QCOMPARE(f.agents.records[1]->stops, 0);
    QCOMPARE(f.service->status().lines.keys(), QList<std::int64_t>{2});
    QVERIFY(!f.logs.contains(QStringLiteral("Disconnected")));
  }

  // A start the agent rejects fails the connect task with UaError and leaves the remaining lines
  // unstarted. Five seconds later the watchdog creates fresh agents for both lines without
  // surfacing the error.
  void rejectedSettingsEndTheConnectAndLaterLinesWait() {
    EngineFixture f;
    f.agents.rejectStarts = true;
    auto task = f.service->connect({account(1, QStringLiteral("a")), account(2, QStringLiteral("b"))});
    // finish() returns the task's stored exception, which is rethrown to check its type.
    QVERIFY_THROWS_EXCEPTION(sipua::UaError, std::rethrow_exception(finish(task)));
    QCOMPARE(f.agents.records[1]->starts, 0);
    // The watchdog starts all lines again on its next reconnect; its error does not escape.
    f.clock->advance(std::chrono::seconds(5));
    QCOMPARE(f.agents.records.size(), std::size_t(4));
    QCOMPARE(f.agents.records[2]->starts, 1);
  }

  // dispose stops the agents, and afterwards nothing is logged or published and no agent is
  // recreated, even after two minutes.
  void disposeEndsEverything() {
    EngineFixture f;
    f.connectLines({account(1, QStringLiteral("a"))});
    f.service->dispose();
    f.clearRecords();
    QVERIFY(!f.agents.records[0]->alive);
    f.clock->advance(std::chrono::minutes(2));
    QVERIFY(f.statuses.isEmpty());
    QVERIFY(f.logs.isEmpty());
    QCOMPARE(f.agents.records.size(), std::size_t(1));
  }
};

TAVU_TEST_GUILESS_MAIN(SipLinesTest)
#include "sip_lines_test.moc"
