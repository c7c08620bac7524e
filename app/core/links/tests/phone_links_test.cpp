// The app's end of the links channel against a host end on a loopback messenger.

#include "core/api/tests/wait_task.h"
#include "core/links/phone_links.h"
#include "core/links/window_requests.h"
#include "platform/channel/loopback_messenger.h"
#include "platform/channel/method_channel.h"
#include "tests/suites/test_suite.h"

#include <QCoroTask>
#include <QTest>

using namespace tavu;
using namespace tavu::channel;

namespace {

// A host on two connected loopback messengers serving "tavu/links": "ready" counts the call, sends
// one "open" of "tel:999" before answering with `waiting`, "isDefault" and "makeDefault" go to
// answerDefault (false unless a test replaces it), and any other method is answered not
// implemented.
struct FakeHost {
  LoopbackMessenger hostEnd, appEnd;
  MethodChannel channel{hostEnd, "tavu/links"};
  EncodableList waiting;
  std::function<void(const MethodResult &)> answerDefault = [](const MethodResult &r) { r.success(false); };
  int readyCalls = 0;

  FakeHost() {
    hostEnd.connectTo(appEnd);
    channel.setMethodCallHandler([this](const MethodCall &call, const MethodResult &result) {
      if (call.method == "ready") {
        ++readyCalls;
        // A link that arrives while "ready" is under way still reaches the app.
        channel.invokeMethod("open", "tel:999");
        result.success(waiting);
      } else if (call.method == "isDefault" || call.method == "makeDefault") {
        answerDefault(result);
      } else {
        result.notImplemented();
      }
    });
  }
};

// The code of the error a call ends with, empty when it succeeds.
std::string errorOf(QCoro::Task<bool> task) {
  // A ChannelCallError becomes "code: message", e.g. "denied: no access", so tests can check the
  // code by its prefix.
  try {
    testing::waitTask(std::move(task));
    return std::string();
  } catch (const ChannelCallError &e) {
    return e.code() + ": " + e.what();
  }
}

}  // namespace

class PhoneLinksTest : public QObject {
  Q_OBJECT

 private slots:
  // Another start's "show" brings the window forward; any other method is not the app's.
  void showRequestsBringTheWindowForward() {
    FakeHost host;
    int shown = 0;
    followWindowRequests(&host.appEnd, [&shown] { ++shown; });
    MethodChannel window(host.hostEnd, "tavu/window");
    // Starts as Malformed so that a missing answer fails the comparison below.
    MethodResponse::Kind answer = MethodResponse::Kind::Malformed;
    window.invokeMethod("show", {}, [&](const MethodResponse &r) { answer = r.kind; });
    QTRY_COMPARE(shown, 1);
    QCOMPARE(answer, MethodResponse::Kind::Success);
    window.invokeMethod("hide", {}, [&](const MethodResponse &r) { answer = r.kind; });
    QTRY_COMPARE(answer, MethodResponse::Kind::NotImplemented);
    // Still 1: "hide" reached the handler but did not run the callback.
    QCOMPARE(shown, 1);
  }

  void handsOnWaitingAndOpenedLinks() {
    FakeHost host;
    // Of these only the tel link with digits and the sip link pass; "mailto:x", "tel:abc" and the
    // integer are dropped, and spaces leave the number ("+1 555" becomes "+1555").
    host.waiting = {"tel:+1 555", "mailto:x", "tel:abc", "sip:200", int32_t(5)};
    QStringList numbers;
    testing::waitTask(PhoneLinks::listen(&host.appEnd, [&](const QString &n) { numbers << n; }));
    QCOMPARE(host.readyCalls, 1);
    // "999" comes first: the "open" sent during "ready" reaches the app before the waiting list is
    // handed on.
    QCOMPARE(numbers, (QStringList{"999", "+1555", "sip:200"}));

    // A callto link arrives as a sip address; the tel link with letters and the integer are
    // dropped again.
    host.channel.invokeMethod("open", "callto:bob@pbx");
    host.channel.invokeMethod("open", "tel:letters");
    host.channel.invokeMethod("open", int32_t(7));
    MethodResponse answer;
    host.channel.invokeMethod("other", {}, [&](const MethodResponse &r) { answer = r; });
    // Compared without waiting, so the test expects these calls to reach the app's handler before
    // invokeMethod returns.
    QCOMPARE(numbers, (QStringList{"999", "+1555", "sip:200", "sip:bob@pbx"}));
    // The handler answers (with nothing) for every method.
    QCOMPARE(answer.kind, MethodResponse::Kind::Success);
    QVERIFY(answer.result.isNull());
  }

  void withoutAHostNothingHappens() {
    bool called = false;
    // With no messenger, listen completes without ever calling the handler.
    testing::waitTask(PhoneLinks::listen(nullptr, [&](const QString &) { called = true; }));
    QVERIFY(!called);
  }

  void defaultHandlerAnswers_data() {
    QTest::addColumn<int>("answer");  // 0 false, 1 true, 2 null
    QTest::addColumn<bool>("expected");
    QTest::newRow("false") << 0 << false;
    QTest::newRow("true") << 1 << true;
    QTest::newRow("null counts as false") << 2 << false;
  }
  void defaultHandlerAnswers() {
    QFETCH(int, answer);
    QFETCH(bool, expected);
    FakeHost host;
    host.answerDefault = [answer](const MethodResult &r) {
      if (answer == 2) {
        // success with no value answers null, which this row expects read as false.
        r.success();
      } else {
        r.success(answer == 1);
      }
    };
    QCOMPARE(testing::waitTask(DefaultPhoneApp::isDefault(&host.appEnd)), expected);
    QCOMPARE(testing::waitTask(DefaultPhoneApp::makeDefault(&host.appEnd)), expected);
  }

  void channelErrorsReachTheCaller() {
    FakeHost host;
    host.answerDefault = [](const MethodResult &r) { r.error("denied", "no access"); };
    QCOMPARE(errorOf(DefaultPhoneApp::isDefault(&host.appEnd)), std::string("denied: no access"));
    LoopbackMessenger lonely, nobody;
    // No handler at the other end, so the call ends with the code "notImplemented"; with its colon
    // the prefix is 15 characters.
    lonely.connectTo(nobody);  // no host handler: not implemented
    QCOMPARE(errorOf(DefaultPhoneApp::makeDefault(&lonely)).substr(0, 15), std::string("notImplemented:"));
    // A null messenger ends with the code "noHost" without any channel.
    QCOMPARE(errorOf(DefaultPhoneApp::isDefault(nullptr)).substr(0, 7), std::string("noHost:"));
  }
};

TAVU_TEST_GUILESS_MAIN(PhoneLinksTest)
#include "phone_links_test.moc"
