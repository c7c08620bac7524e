// The "Phone links" card against a host end on a loopback messenger: nothing shown until the
// first answer, the answer asked again on every resume, and "Make default" busy only until the
// host answers or the call fails.

#include "core/lifecycle/lifecycle_providers.h"
#include "core/links/phone_link_providers.h"
#include "features/settings/phone_links_model.h"
#include "platform/channel/loopback_messenger.h"
#include "platform/channel/method_channel.h"
#include "tests/suites/test_suite.h"

#include <QTest>

#include <vector>

using namespace tavu;
using namespace tavu::channel;

namespace {

struct Host {
  LoopbackMessenger hostEnd, appEnd;
  MethodChannel channel{hostEnd, "tavu/links"};
  bool isDefault = false;
  // Held answers of "makeDefault", answered by the test.
  std::vector<MethodResult> makeDefaultCalls;
  // Held answers of "isDefault", answered by the test.
  bool holdAnswers = false;
  std::vector<MethodResult> held;
  int isDefaultCalls = 0;

  Host() {
    hostEnd.connectTo(appEnd);
    channel.setMethodCallHandler([this](const MethodCall &call, const MethodResult &result) {
      if (call.method == "isDefault") {
        ++isDefaultCalls;
        if (holdAnswers)
          held.push_back(result);
        else
          result.success(isDefault);
      } else if (call.method == "makeDefault") {
        makeDefaultCalls.push_back(result);
      } else {
        result.notImplemented();
      }
    });
  }
};

struct LinksCard {
  Host host;
  AppLifecycle lifecycle;
  state::Container c{QList<state::Override>{
      phoneLinkMessengerProvider.overrideWithValue<BinaryMessenger *>(&host.appEnd),
      appLifecycleProvider.overrideWithValue(&lifecycle)}};
  PhoneLinksModel model;
  void show() { model.attach(c); }
};

}  // namespace

class PhoneLinksCardTest : public QObject {
  Q_OBJECT

 private slots:
  void nothingIsOfferedUntilTheHostAnswers() {
    LinksCard card;
    card.host.holdAnswers = true;
    card.show();
    QTRY_COMPARE(card.host.held.size(), size_t(1));
    QVERIFY(!card.model.known());
    QVERIFY(!card.model.isDefault());
    QCOMPARE(card.model.subtitle(), QStringLiteral("Call phone numbers you click on websites and in other apps from Tavu."));
    card.host.held.front().success(true);
    QTRY_VERIFY(card.model.known());
    QVERIFY(card.model.isDefault());
    QCOMPARE(card.model.subtitle(), QStringLiteral("Phone numbers you click on websites and in other apps call from Tavu."));
  }

  void eachResumeAsksAgain() {
    LinksCard card;
    card.show();
    QTRY_VERIFY(card.model.known());
    QVERIFY(!card.model.isDefault());
    card.host.isDefault = true;  // the user chose this program in the system's settings
    emit card.lifecycle.resumed();
    QTRY_VERIFY(card.model.isDefault());
    QCOMPARE(card.host.isDefaultCalls, 2);
  }

  void makeDefault_data() {
    QTest::addColumn<bool>("fails");
    QTest::addColumn<bool>("answer");
    QTest::newRow("the host answers the new state") << false << true;
    QTest::newRow("the call fails: the last answer stays") << true << false;
  }
  void makeDefault() {
    QFETCH(bool, fails);
    QFETCH(bool, answer);
    LinksCard card;
    card.show();
    QTRY_VERIFY(card.model.known());
    card.model.makeDefault();
    card.model.makeDefault();  // pressed again while busy: nothing more
    QTRY_COMPARE(card.host.makeDefaultCalls.size(), size_t(1));
    QVERIFY(card.model.busy());
    if (fails)
      card.host.makeDefaultCalls.front().error("unavailable", "the settings page did not open");
    else
      card.host.makeDefaultCalls.front().success(true);
    // Usable again in every case.
    QTRY_VERIFY(!card.model.busy());
    QCOMPARE(card.model.isDefault(), answer);
    QVERIFY(card.model.known());
  }
};

TAVU_TEST_GUILESS_MAIN(PhoneLinksCardTest)
#include "phone_links_card_test.moc"
