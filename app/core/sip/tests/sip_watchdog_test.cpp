// The watchdog on the fake clock: the 5 s grid, the back-off, the network signature and the rule
// that it never reconnects while a call is listed.

#include "engine_fixture.h"
#include "tests/suites/test_suite.h"

#include <QSignalSpy>
#include <QTest>

#include <functional>

using namespace tavu;
using namespace tavu::testing;
using sipua::RegistrationState;

namespace {
using Script = std::function<void(EngineFixture &, int second)>;

// Runs the engine for `seconds` after a connect, calling `script` at every whole second first,
// and returns "<second> <log line>" for every reconnect the watchdog logged.
QStringList reconnects(EngineFixture &f, int seconds, const Script &script = {}) {
  QStringList seen;
  for (int second = 1; second <= seconds; ++second) {
    const auto before = f.logs.size();
    if (script) script(f, second);
    f.clock->advance(std::chrono::seconds(1));
    for (auto i = before; i < f.logs.size(); ++i)
      if (f.logs[i].endsWith(QLatin1String("connecting again"))) seen.append(QString::number(second) + QLatin1Char(' ') + f.logs[i]);
  }
  return seen;
}

QString notRegistered(int second) { return QString::number(second) + QStringLiteral(" Not registered: connecting again"); }
QString networkChanged(int second) { return QString::number(second) + QStringLiteral(" Network changed: connecting again"); }

void setAddresses(EngineFixture &f, std::initializer_list<const char *> texts) {
  QList<QHostAddress> list;
  for (const auto *text : texts) list.append(QHostAddress(QString::fromLatin1(text)));
  f.addresses = list;
}
}  // namespace

class SipWatchdogTest : public QObject {
  Q_OBJECT
 private slots:
  void backOffWhileNeverRegistered() {
    EngineFixture f;
    f.connectLines({account(1, QStringLiteral("a"))});
    QCOMPARE(reconnects(f, 200), (QStringList{notRegistered(5), notRegistered(15), notRegistered(35), notRegistered(75),
                                             notRegistered(135), notRegistered(195)}));
    // Every reconnect starts the lines from scratch with new agents.
    QCOMPARE(f.agents.records.size(), std::size_t(7));
    for (std::size_t i = 0; i + 1 < f.agents.records.size(); ++i) QVERIFY(!f.agents.records[i]->alive);
  }

  void stillRegisteringAtFirstTickCountsAsNotRegistered() {
    EngineFixture f;
    f.connectLines({account(1, QStringLiteral("a")), account(2, QStringLiteral("b"))});
    f.agents.agent(0)->registration(RegistrationState::Registered);  // b still registering
    QCOMPARE(reconnects(f, 5), QStringList{notRegistered(5)});
    QCOMPARE(f.agents.records.size(), std::size_t(4));  // all lines again
  }

  void registeredLinesResetTheCount() {
    EngineFixture f;
    f.connectLines({account(1, QStringLiteral("a"))});
    const auto seen = reconnects(f, 40, [](EngineFixture &e, int second) {
      if (second == 17) e.registerAll();
      if (second == 22) e.agents.last()->registration(RegistrationState::RegistrationFailed, {403, QStringLiteral("Forbidden"), {}});
    });
    // Registered at the tick of 20 s: the next failure starts again at 5 s.
    QCOMPARE(seen, (QStringList{notRegistered(5), notRegistered(15), notRegistered(25), notRegistered(35)}));
  }

  void networkChangeReconnectsAtTheNextTick() {
    EngineFixture f;
    QSignalSpy told(f.service.get(), &SipService::networkChanged);
    f.connectLines({account(1, QStringLiteral("a"))});
    f.registerAll();
    const auto seen = reconnects(f, 30, [](EngineFixture &e, int second) {
      if (second == 12) setAddresses(e, {"10.1.2.3"});
      if (second == 16) e.registerAll();
    });
    QCOMPARE(seen, QStringList{networkChanged(15)});
    QVERIFY(f.logs.contains(QStringLiteral("Network changed: connecting again")));
    QCOMPARE(told.size(), 1);
  }

  void networkChangeIgnoresTheBackOff() {
    EngineFixture f;
    f.connectLines({account(1, QStringLiteral("a"))});
    const auto seen = reconnects(f, 40, [](EngineFixture &e, int second) {
      if (second == 17) setAddresses(e, {"10.1.2.3"});
    });
    // After two back-off reconnects the next is due at 35 s, but the changed network goes at the
    // tick of 20 s and does not count: the back-off then waits its 20 s from there.
    QCOMPARE(seen, (QStringList{notRegistered(5), notRegistered(15), networkChanged(20), notRegistered(40)}));
  }

  void linkLocalOrLoopbackChangesAreNoChange() {
    EngineFixture f;
    QSignalSpy told(f.service.get(), &SipService::networkChanged);
    f.connectLines({account(1, QStringLiteral("a"))});
    f.registerAll();
    const auto seen = reconnects(f, 30, [](EngineFixture &e, int second) {
      if (second == 7) setAddresses(e, {"192.168.1.20", "fe80::5", "127.0.0.1"});
    });
    QVERIFY(seen.isEmpty());
    QCOMPARE(told.size(), 0);
  }

  void noNetworkNeverReconnects() {
    EngineFixture f;
    f.addresses = QList<QHostAddress>{QHostAddress(QStringLiteral("fe80::1"))};  // only link-local
    f.connectLines({account(1, QStringLiteral("a"))});
    QVERIFY(reconnects(f, 300).isEmpty());
    // Once an address comes back, the unregistered line is retried.
    setAddresses(f, {"10.0.0.7"});
    QCOMPARE(reconnects(f, 5), QStringList{notRegistered(5)});
  }

  void failedListingKeepsTheSignature() {
    EngineFixture f;
    f.connectLines({account(1, QStringLiteral("a"))});
    f.registerAll();
    const auto seen = reconnects(f, 30, [](EngineFixture &e, int second) {
      if (second == 7) e.addresses.reset();
      if (second == 17) setAddresses(e, {"192.168.1.20"});
    });
    QVERIFY(seen.isEmpty());
  }

  void aListedCallHoldsTheWatchdog() {
    EngineFixture f;
    f.connectLines({account(1, QStringLiteral("a"))});
    f.registerAll();
    auto call = f.agents.agent(0)->incoming(QStringLiteral("in-1"), QStringLiteral("1002"));
    f.agents.agent(0)->registration(RegistrationState::Unregistered);
    const auto seen = reconnects(f, 120, [&](EngineFixture &e, int second) {
      if (second == 3) setAddresses(e, {"10.1.2.3"});
      if (second == 100) {
        e.agents.agent(0)->registration(RegistrationState::Registered);
        e.agents.agent(0)->callEvent(call, sipua::CallState::Ended, sipua::Originator::Remote,
                                     {std::nullopt, std::nullopt, QStringLiteral("Canceled")});
      }
    });
    // The network change during the call is taken in but never acted on afterwards.
    QVERIFY(seen.isEmpty());
  }

  // A call holds the lines' reconnect back, not the news: connections other than the SIP lines
  // may start again.
  void aNetworkChangeDuringACallIsStillTold() {
    EngineFixture f;
    QSignalSpy told(f.service.get(), &SipService::networkChanged);
    f.connectLines({account(1, QStringLiteral("a"))});
    f.registerAll();
    f.agents.agent(0)->incoming(QStringLiteral("in-1"), QStringLiteral("1002"));
    const auto seen = reconnects(f, 30, [](EngineFixture &e, int second) {
      if (second == 7) setAddresses(e, {"10.1.2.3"});
    });
    QVERIFY(seen.isEmpty());
    QCOMPARE(told.size(), 1);
  }

  void aListedEndedCallOnlyUpdatesTheSignature() {
    EngineFixture f;
    f.connectLines({account(1, QStringLiteral("a"))});
    f.registerAll();
    auto call = f.agents.agent(0)->incoming(QStringLiteral("in-1"), QStringLiteral("1002"));
    const auto seen = reconnects(f, 30, [&](EngineFixture &e, int second) {
      if (second == 3) {
        e.agents.agent(0)->callEvent(call, sipua::CallState::Failed, sipua::Originator::Remote, {});
        setAddresses(e, {"10.1.2.3"});
      }
    });
    QVERIFY(seen.isEmpty());
  }

  void disconnectStopsTheWatchdog() {
    EngineFixture f;
    f.connectLines({account(1, QStringLiteral("a"))});
    f.disconnectLines();
    QVERIFY(reconnects(f, 120).isEmpty());
    QCOMPARE(f.clock->pending(), std::size_t(0));
  }
};

TAVU_TEST_GUILESS_MAIN(SipWatchdogTest)
#include "sip_watchdog_test.moc"
