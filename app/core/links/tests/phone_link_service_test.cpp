// A phone link's whole road inside one process: the host's links channel (the real host core)
// on a loopback messenger, the app's links service, and the line engine on fake agents.

#include "core/links/phone_link_providers.h"
#include "core/links/phone_link_service.h"
#include "core/sip/sip_providers.h"
#include "core/sip/tests/engine_fixture.h"
#include "host/core/hand_over.h"
#include "host/core/links_host.h"
#include "platform/channel/loopback_messenger.h"
#include "tests/suites/test_suite.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tavu;
using namespace tavu::testing;
using namespace std::chrono_literals;

namespace {

// One route inside the process: the constructor links the host-end and app-end messengers, the
// host object serves the links channel, and the engine fixture supplies the SIP service that the
// link service dials on.
struct Road {
  channel::LoopbackMessenger hostEnd, appEnd;
  host::LinksHost host{host::LinkHandlerSystem{}};
  EngineFixture engine;
  int windowShown = 0;
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
  // Created only in startService, after each test has set up the host's links channel, so the
  // ready request has something to answer it.
  std::unique_ptr<PhoneLinkService> service;

  Road() { hostEnd.connectTo(appEnd); }

  void handOver(const std::string &link) {
    const auto data = host::HandOverData(link);
    // Wraps the link as hand-over data and asserts that the host accepted it.
    QVERIFY(host.HandleLinkCopyData(host::kHandOverTag, data.data(), data.size()));
  }
  void startService() {
    service = std::make_unique<PhoneLinkService>(*engine.service, &appEnd, [this] { ++windowShown; },
                                                 clock);
    // Lets the detached listen task finish its ready round trip before the test inspects anything.
    settle();
  }
  QStringList dialled() const {
    QStringList targets;
    // Collects the call targets of all agents, so a call on any line counts.
    for (const auto &record : engine.agents.records) targets += record->callTargets;
    return targets;
  }
};

}  // namespace

class PhoneLinkServiceTest : public QObject {
  Q_OBJECT

 private slots:
  void dialsTheLatestWaitingLinkWhenTheFirstLineRegisters() {
    Road road;
    // Two links wait before the service starts. The dialer keeps the later one, the handed-over
    // number, as the expected target below shows.
    road.host.SetUpLinksChannel(road.hostEnd, "tel:+98 912 000");
    road.handOver("tel:+98912-345-6789");
    road.startService();
    QVERIFY(road.host.linksReady());
    QVERIFY(road.service->hasPendingLink());
    QVERIFY(road.dialled().isEmpty());

    road.engine.connectLines({account(1, QStringLiteral("alice")), account(2, QStringLiteral("bob"))});
    // 10 s is well within the 60 s wait.
    road.clock->advance(10s);
    road.engine.agents.agent(1)->registration(sipua::RegistrationState::Registered);
    settle();
    // Only the registered line (bob's) dials, with the number as it came: no caller-ID prefix.
    QCOMPARE(road.engine.agents.records.at(1)->callTargets, QStringList{"sip:+989123456789@pbx.example.test"});
    QCOMPARE(road.dialled().size(), 1);
    QVERIFY(!road.service->hasPendingLink());
  }

  void aLinkAfterReadyIsOpenedAndDuringACallOnlyShowsTheWindow() {
    Road road;
    road.host.SetUpLinksChannel(road.hostEnd, "");
    road.startService();
    road.engine.connectLines({account(1, QStringLiteral("alice"))});
    road.engine.registerAll();
    settle();

    road.handOver("callto:bob@pbx.example");
    settle();
    QCOMPARE(road.dialled(), QStringList{"sip:bob@pbx.example"});
    auto *agent = road.engine.agents.agent(0);
    // Reporting the call as initiated makes SipService count a current call before the next link
    // arrives.
    agent->callEvent(agent->lastCall, sipua::CallState::CallInitiation, sipua::Originator::Local);
    QCOMPARE(road.engine.service->currentCalls().size(), 1);

    road.handOver("tel:200");
    settle();
    QCOMPARE(road.dialled(), QStringList{"sip:bob@pbx.example"});
    // The second link raises the window once and dials nothing.
    QCOMPARE(road.windowShown, 1);
  }

  void aLinkThatWaitedTooLongIsDropped() {
    Road road;
    road.host.SetUpLinksChannel(road.hostEnd, "tel:300");
    road.startService();
    road.engine.connectLines({account(1, QStringLiteral("alice"))});
    // 61 s pass before any line registers, which is beyond the 60 s limit.
    road.clock->advance(61s);
    road.engine.registerAll();
    settle();
    QVERIFY(road.dialled().isEmpty());
    QVERIFY(!road.service->hasPendingLink());
  }

  void theProviderStartsTheDialerOnceForTheRun() {
    Road road;
    road.host.SetUpLinksChannel(road.hostEnd, "tel:400");
    QTemporaryDir folder;
    SipServiceDeps deps;
    deps.userAgentFactory = road.engine.agents.factory();
    deps.clock = road.engine.clock;
    // The SIP dependencies, the dial-history folder and the messenger are overridden, so the real
    // providers build the service on the fake engine and the loopback messenger.
    state::Container container({sipServiceDepsProvider.overrideWith([deps](state::Ref &) { return deps; }),
                                dialHistoryFolderProvider.overrideWithValue(folder.path()),
                                phoneLinkMessengerProvider.overrideWithValue(static_cast<channel::BinaryMessenger *>(&road.appEnd))});
    QVERIFY(container.read(phoneLinkDialerProvider));
    // The second read returns the cached value without building another service; a second service
    // would add a second call target below.
    QVERIFY(container.read(phoneLinkDialerProvider));
    settle();
    QVERIFY(road.host.linksReady());
    auto *sip = container.read(sipServiceProvider);
    auto task = sip->connect({account(1, QStringLiteral("alice"))});
    finish(task);
    road.engine.agents.last()->registration(sipua::RegistrationState::Registered);
    settle();
    // The comparison is made only when the last agent placed a call; otherwise an empty list fails
    // the check.
    QCOMPARE(road.engine.agents.last()->lastCall ? road.engine.agents.records.back()->callTargets : QStringList(),
             QStringList{"sip:400@pbx.example.test"});
  }
};

TAVU_TEST_GUILESS_MAIN(PhoneLinkServiceTest)
#include "phone_link_service_test.moc"
