// Three engines on the real user agent and real call media through a loopback registrar and
// proxy: A (two lines) calls B (two lines); the call rings, is answered, held, resumed, carries
// DTMF, and B transfers A to C, where it ends. What each engine publishes and logs is checked in
// order, and what each end hears: the other's tone, silence on hold and mute, the digits.

#include "core/sip/sip_service.h"
#include "platform/sipua/ws_user_agent.h"
#include "platform/timing/testing/manual_clock.h"
#include "platform/webrtc/tests/tone_media_factory.h"
#include "tests/peers/kamailio_peer.h"
#include "tests/suites/test_suite.h"

#include <QTest>

using namespace tavu;
using tavu::testing::ManualClock;
using tavu::media::testing::ToneMediaFactory;
using tavu::testing::KamailioPeer;

namespace {

// Ten seconds, in milliseconds, for signalling steps (registration, phase changes, log lines) and,
// kept apart, for media checks that wait on what an ear hears.
constexpr int kWait = 10000;
constexpr int kFlowWait = 10000;

// Makes one line for a registrar account. The number and username are the account name, the
// password and display name come from the shared account file, and the label is only passed along.
// Every line uses the same WebSocket URL and domain.
SipAccount lineOf(const KamailioPeer &peer, std::int64_t id, const QString &user, const QString &label = {}) {
  SipAccount a;
  a.wssUrl = peer.wsUrl().toString();
  a.domain = KamailioPeer::domain();
  a.id = id;
  a.label = label;
  a.number = user;
  a.username = user;
  a.password = KamailioPeer::account(user).password;
  a.displayName = KamailioPeer::account(user).displayName;
  return a;
}

// One engine on the real agent with real media (its own tone, an ear) and a fake clock,
// recording all it publishes.
struct Engine {
  ToneMediaFactory media;
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
  std::unique_ptr<SipService> service;
  // Every logged text and every callsChanged list in arrival order; callLog and historyOf read
  // them after the fact.
  QStringList logs;
  QList<QList<CallInfo>> published;

  explicit Engine(double toneHz) : media(toneHz) {
    SipServiceDeps deps;
    // Each user agent the service asks for is handed this engine's one tone factory, so all of the
    // engine's lines send the same tone into the same ear.
    deps.userAgentFactory = [this] { return std::make_unique<sipua::WsUserAgent>(media); };
    deps.clock = clock;
    deps.listAddresses = [] { return std::optional<QList<QHostAddress>>(QList<QHostAddress>{QHostAddress(QStringLiteral("10.0.0.2"))}); };
    service = std::make_unique<SipService>(std::move(deps));
    QObject::connect(service.get(), &SipService::logged, service.get(), [this](const QString &m) { logs.append(m); });
    QObject::connect(service.get(), &SipService::callsChanged, service.get(), [this](const QList<CallInfo> &c) { published.append(c); });
  }

  // Starts connect() as a coroutine, then runs the event loop until it has finished, there is one
  // status entry per account given, and every entry is registered. Returns false after kWait.
  bool connectAndRegister(const QList<SipAccount> &accounts) {
    bool done = false;
    auto task = [](SipService *s, QList<SipAccount> a, bool &finished) -> QCoro::Task<void> {
      co_await s->connect(std::move(a));
      finished = true;
    }(service.get(), accounts, done);
    return QTest::qWaitFor([&] {
      const auto &st = service->status();
      return done && st.lines.size() == accounts.size() &&
             std::all_of(st.lines.begin(), st.lines.end(), [](RegistrationStatus r) { return r == RegistrationStatus::registered; });
    }, kWait);
  }
  // Runs disconnect() as a coroutine and waits up to kWait for it to finish; it does not check the
  // status itself.
  bool disconnectAll() {
    bool done = false;
    auto task = [](SipService *s, bool &finished) -> QCoro::Task<void> {
      co_await s->disconnect();
      finished = true;
    }(service.get(), done);
    return QTest::qWaitFor([&] { return done; }, kWait);
  }

  // True when this engine's ear picks up the other engine's tone.
  bool hears(const Engine &other) { return media.ear.hears(other.media.tone); }

  // First current call that matches, or nullptr. QTRY checks use it both as the condition and to
  // read fields.
  const CallInfo *listed(std::function<bool(const CallInfo &)> match) const {
    for (const auto &c : service->currentCalls())
      if (match(c)) return &c;
    return nullptr;
  }
  const CallInfo *byId(const QString &id) const {
    return listed([&](const CallInfo &c) { return c.id == id; });
  }
  // The distinct states one call went through, as "phase[ held][ muted][ early]".
  QStringList historyOf(const QString &id) const {
    // Only changes are kept. Published lists [ringing], [ringing], [active] for one id give
    // "ringing", "active". A state that comes back after a different one is listed again, as in
    // "active", "active held", "active". An end reason is appended, as in "ended Terminated".
    QStringList states;
    for (const auto &list : published)
      for (const auto &c : list)
        if (c.id == id) {
          auto text = name(c.phase) + (c.held ? QStringLiteral(" held") : QString()) +
                      (c.muted ? QStringLiteral(" muted") : QString()) + (c.earlyMedia ? QStringLiteral(" early") : QString());
          if (c.endReason) text += QStringLiteral(" ") + *c.endReason;
          if (states.isEmpty() || states.last() != text) states.append(text);
        }
    return states;
  }
  // The call lines of the log ("Calling ...", "Call ...", "Transferring ...", "Busy ...").
  QStringList callLog() const {
    // The "Call" prefix matches both "Calling ..." and "Call ..." lines.
    QStringList lines;
    for (const auto &l : logs)
      if (l.startsWith(QLatin1String("Call")) || l.startsWith(QLatin1String("Transferring")) || l.startsWith(QLatin1String("Busy")))
        lines.append(l);
    return lines;
  }
};

}  // namespace

// One proxy for the whole suite, started once; each test builds its own engines and registers
// their lines on it.
class SipEngineKamailioTest : public QObject {
  Q_OBJECT
 private:
  KamailioPeer peer_;

 private slots:
  void initTestCase() { QVERIFY2(peer_.start(), qPrintable(peer_.errorString())); }

  void ringAnswerHoldDtmfTransferEnd() {
    // Different tone frequencies let each ear tell which engine it is hearing.
    Engine a(440), b(1000), c(700);
    QVERIFY(a.connectAndRegister({lineOf(peer_, 1, QStringLiteral("1001"), QStringLiteral("Front desk")),
                                  lineOf(peer_, 2, QStringLiteral("1002"))}));
    QVERIFY(b.connectAndRegister({lineOf(peer_, 3, QStringLiteral("1003")), lineOf(peer_, 4, QStringLiteral("1004"))}));
    QVERIFY(c.connectAndRegister({lineOf(peer_, 5, QStringLiteral("1005"))}));
    QCOMPARE(a.service->status().registration, RegistrationStatus::registered);
    QVERIFY(a.logs.contains(QStringLiteral("Connecting to %1 as sip:1002@tavu.test").arg(peer_.wsUrl().toString())));
    QVERIFY(a.logs.contains(QStringLiteral("Registration (1001): REGISTERED (200 OK)")));

    // Ring: from A's second line to B's first.
    QVERIFY(a.service->call(QStringLiteral("1003"), 2));
    QTRY_VERIFY_WITH_TIMEOUT(b.listed([](const CallInfo &i) { return i.phase == CallPhase::ringing; }), kWait);
    // Each side has exactly one call here, so first() is the call just made.
    const auto inId = b.service->currentCalls().first().id;
    const auto outId = a.service->currentCalls().first().id;
    QTRY_COMPARE_WITH_TIMEOUT(a.byId(outId)->phase, CallPhase::ringing, kWait);
    const auto ringing = *b.byId(inId);
    QCOMPARE(ringing.direction, CallDirection::incoming);
    QCOMPARE(ringing.lineId, std::int64_t(3));
    QCOMPARE(ringing.remoteNumber, QStringLiteral("1002"));
    QCOMPARE(ringing.remoteName, std::optional<QString>(QStringLiteral("Sara Ahmadi (office)")));
    QCOMPARE(a.byId(outId)->lineId, std::int64_t(2));
    QCOMPARE(a.byId(outId)->remoteNumber, QStringLiteral("1003"));

    // Answer.
    b.service->answer(inId);
    QTRY_COMPARE_WITH_TIMEOUT(a.byId(outId)->phase, CallPhase::active, kWait);
    QTRY_COMPARE_WITH_TIMEOUT(b.byId(inId)->phase, CallPhase::active, kWait);
    // answeredAt comes from A's manual clock, which has not moved, so it must equal now() exactly.
    QCOMPARE(a.byId(outId)->answeredAt, std::optional<QDateTime>(a.clock->now()));
    // Media is checked both ways only after both phases are active.
    QTRY_VERIFY_WITH_TIMEOUT(b.hears(a) && a.hears(b), kFlowWait);

    // Hold and resume from A: B sees the remote hold in its log only.
    a.service->setHeld(outId, true);
    // held is set on A at once, without waiting for the far end. B shows the remote hold only as a
    // HOLD log line, and its own held stays false.
    QVERIFY(a.byId(outId)->held);
    QTRY_VERIFY_WITH_TIMEOUT(b.logs.contains(QStringLiteral("Call 1002: HOLD")), kWait);
    QVERIFY(!b.byId(inId)->held);
    // On hold both ears must fall silent, not only B's.
    QTRY_VERIFY_WITH_TIMEOUT(a.media.ear.silent() && b.media.ear.silent(), kFlowWait);
    a.service->setHeld(outId, false);
    QTRY_VERIFY_WITH_TIMEOUT(b.logs.contains(QStringLiteral("Call 1002: UNHOLD")), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(b.hears(a) && a.hears(b), kFlowWait);

    // DTMF arrives at B as telephone events; mute is A's microphone only.
    a.service->sendDtmf(outId, QStringLiteral("12#"));
    // The digits go as telephone events and must arrive at B's media in order.
    QTRY_COMPARE_WITH_TIMEOUT(b.media.digits, QStringLiteral("12#"), kFlowWait);
    // Muting stops only what A sends, so B's ear goes silent.
    a.service->setMuted(outId, true);
    QTRY_VERIFY_WITH_TIMEOUT(b.media.ear.silent(), kFlowWait);
    // A's ear keeps hearing B while A is muted (waited for: a late packet on a busy machine
    // leaves a gap in the last window).
    QTRY_VERIFY_WITH_TIMEOUT(a.hears(b), kFlowWait);
    a.service->setMuted(outId, false);
    QTRY_VERIFY_WITH_TIMEOUT(b.hears(a), kFlowWait);

    // B transfers A to C: A calls C, C answers, both first halves end.
    b.service->transfer(inId, QStringLiteral("1005"));
    QTRY_VERIFY_WITH_TIMEOUT(c.listed([](const CallInfo &i) { return i.phase == CallPhase::ringing; }), kWait);
    const auto cId = c.service->currentCalls().first().id;
    QCOMPARE(c.byId(cId)->remoteNumber, QStringLiteral("1002"));
    c.service->answer(cId);
    QTRY_COMPARE_WITH_TIMEOUT(c.byId(cId)->phase, CallPhase::active, kWait);
    QTRY_COMPARE_WITH_TIMEOUT(b.byId(inId)->phase, CallPhase::ended, kWait);
    QTRY_COMPARE_WITH_TIMEOUT(a.byId(outId)->phase, CallPhase::ended, kWait);
    // A's new call is the one whose id differs from its first.
    const auto *second = a.listed([&](const CallInfo &i) { return i.id != outId; });
    QVERIFY(second);
    const auto secondId = second->id;
    QTRY_COMPARE_WITH_TIMEOUT(a.byId(secondId)->phase, CallPhase::active, kWait);
    QCOMPARE(a.byId(secondId)->remoteNumber, QStringLiteral("1005"));
    QTRY_VERIFY_WITH_TIMEOUT(c.hears(a) && a.hears(c), kFlowWait);

    // End from A; the ended calls go after 2 s.
    a.service->hangup(secondId);
    QTRY_COMPARE_WITH_TIMEOUT(c.byId(cId)->phase, CallPhase::ended, kWait);
    QCOMPARE(a.byId(secondId)->phase, CallPhase::ended);
    // Ended calls stay listed until the engine's clock moves on 2 s. Advancing each manual clock
    // by exactly that much must empty all three lists without waiting on real time.
    for (auto *e : {&a, &b, &c}) e->clock->advance(std::chrono::seconds(2));
    QVERIFY(a.service->currentCalls().isEmpty());
    QVERIFY(b.service->currentCalls().isEmpty());
    QVERIFY(c.service->currentCalls().isEmpty());

    // What the screens saw, in order.
    QCOMPARE(a.historyOf(outId), (QStringList{"dialing", "ringing", "connecting", "active", "active held", "active",
                                              "active muted", "active", "ended Terminated"}));
    QCOMPARE(b.historyOf(inId), (QStringList{"ringing", "connecting", "active", "ended Terminated"}));
    QCOMPARE(a.historyOf(secondId), (QStringList{"dialing", "ringing", "connecting", "active", "ended Terminated"}));
    QCOMPARE(c.historyOf(cId), (QStringList{"ringing", "connecting", "active", "ended Terminated"}));
    // Expected logs are written as one string and split at " | ".
    const auto split = [](const char *text) { return QString::fromUtf8(text).split(QStringLiteral(" | ")); };
    // MUTED and UNMUTED appear only in A's log; B logs only the HOLD and UNHOLD it receives.
    QCOMPARE(a.callLog(), split("Calling sip:1003@tavu.test on 1002 | Call 1003: CALL_INITIATION | Call 1003: CONNECTING | Call 1003: PROGRESS (180 Ringing) | "
                                "Call 1003: ACCEPTED (200 OK) | Call 1003: CONFIRMED (200 OK) | Call 1003: STREAM | "
                                "Call 1003: STREAM | Call 1003: HOLD | Call 1003: STREAM | Call 1003: UNHOLD | "
                                "Call 1003: MUTED | Call 1003: UNMUTED | Call 1003: REFER | Call 1005: CALL_INITIATION | "
                                "Call 1005: CONNECTING | Call 1005: PROGRESS (180 Ringing) | Call 1005: ACCEPTED (200 OK) | "
                                "Call 1005: CONFIRMED (200 OK) | Call 1005: STREAM | Call 1003: ENDED (Terminated) | "
                                "Call 1005: ENDED (Terminated)"));
    QCOMPARE(b.callLog(), split("Call 1002: CALL_INITIATION | Call 1002: ACCEPTED | Call 1002: CONFIRMED | Call 1002: STREAM | "
                                "Call 1002: HOLD | Call 1002: UNHOLD | Transferring to sip:1005@tavu.test | "
                                "Call 1002: REFER (202 Accepted) | Call 1002: ENDED (Terminated)"));
    QCOMPARE(c.callLog(), split("Call 1002: CALL_INITIATION | Call 1002: ACCEPTED | Call 1002: CONFIRMED | Call 1002: STREAM | "
                                "Call 1002: ENDED (Terminated)"));
    // Each engine must return to the idle status, with "Disconnected" as its last log line and
    // calling no longer possible.
    for (auto *e : {&a, &b, &c}) {
      QVERIFY(e->disconnectAll());
      QCOMPARE(e->service->status(), SipStatus::idle());
      QCOMPARE(e->logs.last(), QStringLiteral("Disconnected"));
      QVERIFY(!e->service->canCall());
    }
  }

  // B's one line already has A's call ringing, so C's call to 1003 must end with reason "Busy". B
  // logs the rejection and keeps only A's call.
  void busyLineRefusesASecondCaller() {
    Engine a(440), b(1000), c(700);
    QVERIFY(a.connectAndRegister({lineOf(peer_, 1, QStringLiteral("1001"))}));
    QVERIFY(b.connectAndRegister({lineOf(peer_, 3, QStringLiteral("1003"))}));
    QVERIFY(c.connectAndRegister({lineOf(peer_, 4, QStringLiteral("1004"))}));
    QVERIFY(a.service->call(QStringLiteral("1003")));
    QTRY_VERIFY_WITH_TIMEOUT(!b.service->currentCalls().isEmpty(), kWait);
    QVERIFY(c.service->call(QStringLiteral("1003")));
    QTRY_COMPARE_WITH_TIMEOUT(c.service->currentCalls().value(0).phase, CallPhase::ended, kWait);
    QCOMPARE(c.service->currentCalls().value(0).endReason, std::optional<QString>(QStringLiteral("Busy")));
    QCOMPARE(b.service->currentCalls().size(), 1);
    QVERIFY(b.logs.contains(QStringLiteral("Busy: rejecting second call from 1004")));
    // A declined ringing call is answered 486 as well.
    b.service->hangup(b.service->currentCalls().first().id);
    // The hangup above ends the ringing call, and A's call must also end with "Busy".
    QTRY_COMPARE_WITH_TIMEOUT(a.service->currentCalls().value(0).phase, CallPhase::ended, kWait);
    QCOMPARE(a.service->currentCalls().value(0).endReason, std::optional<QString>(QStringLiteral("Busy")));
    for (auto *e : {&a, &b, &c}) QVERIFY(e->disconnectAll());
  }
};

TAVU_TEST_GUILESS_MAIN(SipEngineKamailioTest)
#include "sip_engine_kamailio_test.moc"
