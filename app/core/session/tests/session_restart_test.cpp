// The whole road of a session at the engine level: sign in with a connection code against the
// test telephone system, both lines register at a real registrar, the program quits, starts
// again over the same folder, restores the session and registers both lines again.
#include "core/api/tests/wait_task.h"
#include "core/lifecycle/app_lifecycle.h"
#include "core/session/session_controller.h"
#include "core/session/session_store.h"
#include "core/sip/sip_service.h"
#include "platform/protect/key_file_protector.h"
#include "platform/sipua/testing/fake_media.h"
#include "platform/sipua/ws_user_agent.h"
#include "tests/peers/kamailio_peer.h"
#include "tests/suites/test_suite.h"
#include "tools/phone-system/phone_system.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace tavu {

using testing::KamailioPeer;
using testing::waitTask;

namespace {

constexpr int kRegisterWait = 10000;

// One run of the program: the engine on real agents and a session controller over the folder.
struct Run {
  sipua::testing::FakeMediaFactory media;
  AppLifecycle lifecycle;
  std::unique_ptr<SipService> sip;
  std::unique_ptr<SessionController> controller;

  explicit Run(std::shared_ptr<const SessionStore> store) {
    SipServiceDeps deps;
    deps.userAgentFactory = [this] { return std::make_unique<sipua::WsUserAgent>(media); };
    sip = std::make_unique<SipService>(std::move(deps));
    controller = std::make_unique<SessionController>(desktopSessionDeps(std::move(store), sip.get(), &lifecycle));
  }

  bool bothLinesRegistered() const {
    const SipStatus &status = sip->status();
    return status.registration == RegistrationStatus::registered && status.lines.size() == 2 &&
           std::all_of(status.lines.begin(), status.lines.end(),
                       [](RegistrationStatus s) { return s == RegistrationStatus::registered; });
  }

  // Quit: the lines disconnect, the session stays saved.
  void quit() {
    waitTask(sip->disconnect());
    controller.reset();
    sip->dispose();
    sip.reset();
  }
};

}  // namespace

class SessionRestartTest : public QObject {
  Q_OBJECT

  KamailioPeer registrar_;
  QTemporaryDir temp_;

 private slots:
  void initTestCase() { QVERIFY2(registrar_.start(), qPrintable(registrar_.errorString())); }

  void signInQuitAndRestore() {
    phonesystem::PhoneSystemOptions options;
    options.wssUrl = registrar_.wsUrl().toString();
    phonesystem::PhoneSystem phone(options);
    QVERIFY2(phone.start(), qPrintable(phone.errorString()));

    const QString folder = temp_.path() + QStringLiteral("/support");
    auto protector = std::make_shared<platform::KeyFileProtector>((temp_.path() + QStringLiteral("/keys")).toStdString());
    auto store = std::make_shared<SessionStore>([folder] { return folder; }, protector);

    {
      Run first(store);
      waitTask(first.controller->signInWithCode(phone.address(), phone.connectionCode()));
      QVERIFY(first.controller->session());
      QTRY_VERIFY_WITH_TIMEOUT(first.bothLinesRegistered(), kRegisterWait);
      first.quit();
    }
    QVERIFY(store->load().has_value());

    Run second(store);
    waitTask(second.controller->restore());
    QVERIFY(second.controller->session());
    QCOMPARE(second.controller->session()->accounts.size(), 2);
    QTRY_VERIFY_WITH_TIMEOUT(second.bothLinesRegistered(), kRegisterWait);
    second.quit();
  }
};

}  // namespace tavu

TAVU_TEST_GUILESS_MAIN(tavu::SessionRestartTest)
#include "session_restart_test.moc"
