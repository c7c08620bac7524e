// The event stream and the profile sync through the container, on a real session against the test
// telephone system (in-process, loopback) with the SIP engine on fake agents; the stream's waits on
// a manual clock.

#include "core/events/event_providers.h"
#include "core/events/profile_sync.h"
#include "core/lifecycle/lifecycle_providers.h"
#include "core/session/session_providers.h"
#include "core/sip/sip_providers.h"
#include "platform/state/clock_provider.h"
#include "platform/timing/testing/manual_clock.h"
#include "session_fixture.h"
#include "tests/suites/test_suite.h"

#include <QTest>

namespace tavu {

using testing::SessionFixture;
using testing::waitTask;
using std::chrono::milliseconds;

namespace {

const QByteArray kEvents = "/api/phone/events";
const QByteArray kMe = "/api/phone/me";

}  // namespace

class EventsSessionTest : public QObject {
  Q_OBJECT

  std::unique_ptr<SessionFixture> f;
  std::shared_ptr<testing::ManualClock> clock = std::make_shared<testing::ManualClock>();
  std::unique_ptr<state::Container> c;
  QStringList seen;  // each state of the event stream: a topic, "!<error>" or "loading"
  state::Subscription events;

  void startRun() {
    SessionDeps deps = desktopSessionDeps(f->store, f->engine.service.get(), &f->lifecycle);
    c = std::make_unique<state::Container>(QList<state::Override>{
        sessionDepsProvider.overrideWithValue(deps),
        sessionStoreProvider.overrideWithValue(std::shared_ptr<const SessionStore>(f->store)),
        sipServiceProvider.overrideWithValue(f->engine.service.get()),
        appLifecycleProvider.overrideWithValue(&f->lifecycle),
        clockProvider.overrideWithValue<std::shared_ptr<Clock>>(clock)});
    QTRY_VERIFY(!c->read(sessionProvider).isLoading());
    events = c->listen(tavuEventsProvider, [this](const state::AsyncValue<TavuEvent> &value) {
      if (value.hasError() && !value.isLoading()) seen.append(QLatin1Char('!') + value.errorText());
      else if (value.isLoading()) seen.append(QStringLiteral("loading"));
      else seen.append(value.valueOrNull()->topic);
    });
  }
  SessionController &controller() { return c->notifier(sessionProvider).controller(); }
  void signIn() {
    waitTask(controller().signInWithCode(f->phone.address(), f->phone.connectionCode()));
    c->flush();
  }
  bool signedIn() { return c->read(apiProvider).has_value(); }

 private slots:
  void init() {
    f = std::make_unique<SessionFixture>();
    seen.clear();
    startRun();
  }
  void cleanup() {
    events.close();
    c.reset();
    f.reset();
  }

  // Signing in connects, signing out closes the connection; a new sign-in starts afresh.
  void theStreamFollowsTheSession() {
    QTest::qWait(20);
    QCOMPARE(f->requestsTo(kEvents), 0);
    signIn();
    QTRY_COMPARE(f->phone.openEventStreams(), 1);
    QTRY_COMPARE(seen.last(), QStringLiteral("connected"));
    f->phone.sendEvent(QStringLiteral("calls"), QStringLiteral("12"));
    QTRY_COMPARE(seen.last(), QStringLiteral("calls"));

    waitTask(controller().signOut());
    c->flush();
    QTRY_COMPARE(f->phone.openEventStreams(), 0);
    QVERIFY(clock->pendingDelays().empty());

    signIn();
    QTRY_COMPARE(f->phone.openEventStreams(), 1);
    QCOMPARE(f->requestsTo(kEvents), 2);
    QVERIFY(!f->phone.requests().last().hasHeader("Last-Event-ID"));  // a new stream has no last id
  }

  // A connection may be dead without a word after sleep or a network change: a resume after a long
  // silence and a network change connect again. A resume while the stream is live (a mere focus
  // change on the desktop) sends nothing: no new stream, no profile fetch, no list reloads.
  void aQuietStreamOrANetworkChangeConnectAgain() {
    auto keep = c->listen(profileSyncProvider, [](bool) {});
    signIn();
    QTRY_COMPARE(f->phone.openEventStreams(), 1);
    // The server counts a stream as open before its answer reaches the client.
    QTRY_COMPARE(seen.count(QStringLiteral("connected")), 1);
    QTRY_COMPARE(f->requestsTo(kMe), 1);
    clock->advance(EventStream::kQuietAfter / 2);
    f->phone.sendEvent(QStringLiteral("calls"));
    QTRY_COMPARE(seen.last(), QStringLiteral("calls"));
    const qsizetype requests = f->phone.requests().size();
    clock->advance(EventStream::kQuietAfter - milliseconds(1));
    emit f->lifecycle.resumed();
    QTest::qWait(100);
    QCOMPARE(f->phone.requests().size(), requests);
    QCOMPARE(f->phone.openEventStreams(), 1);

    clock->advance(milliseconds(1));
    emit f->lifecycle.resumed();
    QTRY_COMPARE(f->requestsTo(kEvents), 2);
    QTRY_COMPARE(f->phone.openEventStreams(), 1);
    QTRY_COMPARE(seen.count(QStringLiteral("connected")), 2);

    f->engine.clock->advance(SipService::watchdogInterval);  // the watchdog learns the addresses
    f->engine.addresses = QList<QHostAddress>{QHostAddress(QStringLiteral("10.9.8.7"))};
    f->engine.clock->advance(SipService::watchdogInterval);
    QTRY_COMPARE(f->requestsTo(kEvents), 3);
    QTRY_COMPARE(f->phone.openEventStreams(), 1);
    QTRY_COMPARE(seen.count(QStringLiteral("connected")), 3);
  }

  void profileSyncTriggers_data() {
    QTest::addColumn<QString>("topic");
    QTest::addColumn<bool>("fetches");
    QTest::newRow("configuration") << "configuration" << true;
    QTest::newRow("directory") << "directory" << true;
    QTest::newRow("connected") << "connected" << true;
    QTest::newRow("calls") << "calls" << false;
    QTest::newRow("status") << "status" << false;
    QTest::newRow("voicemail") << "voicemail" << false;
  }
  void profileSyncTriggers() {
    QFETCH(QString, topic);
    QFETCH(bool, fetches);
    auto keep = c->listen(profileSyncProvider, [](bool) {});
    signIn();
    QTRY_COMPARE(f->phone.openEventStreams(), 1);
    QTRY_COMPARE(f->requestsTo(kMe), 1);  // the stream's own "connected"
    f->phone.sendEvent(topic);
    QTRY_COMPARE(seen.last(), topic);
    if (fetches) {
      QTRY_COMPARE(f->requestsTo(kMe), 2);
    } else {
      QTest::qWait(100);
      QCOMPARE(f->requestsTo(kMe), 1);
    }
  }

  // Every event of a burst fetches: there is no debounce on the profile.
  void eachEventFetches() {
    auto keep = c->listen(profileSyncProvider, [](bool) {});
    signIn();
    QTRY_COMPARE(f->requestsTo(kMe), 1);
    f->phone.writeEventStreams("event: directory\n\nevent: configuration\n\nevent: directory\n\n");
    QTRY_COMPARE(f->requestsTo(kMe), 4);
  }

  // Refused on the very first connection: no event came before, yet the profile fetch's own 401
  // signs the user out.
  void aFirst401SignsOut() {
    auto keep = c->listen(profileSyncProvider, [](bool) {});
    f->phone.script({.path = kEvents, .status = 401});
    f->phone.script({.path = kMe, .status = 401});
    signIn();
    QTRY_VERIFY(!signedIn());
    QVERIFY(seen.contains(QStringLiteral("!Signed out")));
    QVERIFY(!f->store->load());
    QCOMPARE(f->requestsTo(kEvents), 1);
  }

  // A 401 of the stream while the server still takes the token only fetches the profile.
  void a401WithAValidTokenKeepsTheSession() {
    auto keep = c->listen(profileSyncProvider, [](bool) {});
    f->phone.script({.path = kEvents, .status = 401});
    signIn();
    QTRY_COMPARE(f->requestsTo(kMe), 1);
    QTest::qWait(50);
    QVERIFY(signedIn());
    QCOMPARE(f->phone.openEventStreams(), 0);  // the stream itself stays stopped
  }
};

}  // namespace tavu

TAVU_TEST_GUILESS_MAIN(tavu::EventsSessionTest)
#include "events_session_test.moc"
