// The handheld screens as QML, offscreen, with the flavour switch off: the handheld call screen
// through a call's phases (Decline and Answer, the controls, the keypad with the typed digits, the
// transfer field, the ended call; the keypad also in Persian), the phone panel showing it in the place of the call panel, and
// the QR scanner with its hints and the refused camera, opened from the connect screen and left
// with back. Screenshots: test-artifacts/handheld_<state>.png.
#include "core/l10n/language.h"
#include "core/theme/app_fonts.h"
#include "core/widgets/window_chrome.h"
#include "features/calls/mobile_call_screen_model.h"
#include "features/onboarding/qr_scan_model.h"
#include "phone_panel_fixture.h"
#include "platform/assets/asset_paths.h"
#include "platform/camera/testing/fake_barcode_scanner.h"
#include "platform/speakerphone/testing/fake_speakerphone.h"
#include "quick_scene.h"
#include "tests/suites/test_suite.h"

#include <QDir>
#include <QTest>

namespace tavu {
namespace {

using namespace tavu::testing;
using sipua::CallState;

const QByteArray kPanel = R"(
import QtQuick
import Tavu.Calls
Item {
    PhonePanel { anchors.fill: parent }
}
)";

// The wrapper counts every dismissed signal, and theScannerHintsAndFailures reads that count back
// after Escape and the back button.
const QByteArray kScanner = R"(
import QtQuick
import Tavu.Onboarding
Item {
    property int dismissals: 0
    QrScanScreen { anchors.fill: parent; onDismissed: parent.dismissals++ }
}
)";

const QByteArray kConnect = R"(
import QtQuick
import Tavu.Onboarding
Item {
    ConnectScreen { anchors.fill: parent }
}
)";

}  // namespace

// Each test calls start to build a fresh panel fixture and a scene of the given size. Cleanup
// destroys the scene before the run it was attached to, then restores English.
class HandheldScreensQmlTest : public QObject {
  Q_OBJECT

  platform::testing::FakeSpeakerphone speakerphone;
  // The scanners the overridden factory makes: last is the one tests feed codes or failures into,
  // and it is empty once the scanner page has closed.
  platform::testing::FakeBarcodeScanners scanners;
  std::unique_ptr<PhonePanelRun> run;
  std::unique_ptr<QuickScene> scene;

  void start(QSize size) {
    PhonePanelSetup setup;
    setup.session = twoLineSession();
    setup.directory = DirectoryResult{true, {{QStringLiteral("1003"), QStringLiteral("sara"), QStringLiteral("Sara Ahmadi")}}};
    // The speakerphone and barcode-scanner providers are replaced with the fakes held by this
    // test, so every request from QML lands in them.
    setup.overrides = {speakerphoneProvider.overrideWithValue<platform::Speakerphone *>(&speakerphone),
                       barcodeScannerProvider.overrideWithValue(scanners.factory())};
    run = std::make_unique<PhonePanelRun>(setup.session->accounts, setup);
    scene = std::make_unique<QuickScene>(size);
    // The container is attached to the engine here, before any test calls load, so the QML loaded
    // later finds the overridden providers.
    run->container->attachTo(*scene->view().engine());
  }
  bool shown(const char *name) const {
    QQuickItem *item = scene->find(QString::fromLatin1(name));
    // A name that finds no item counts as not shown instead of failing the check.
    return item && item->isVisible();
  }
  QString text(const char *name) const { return scene->find(QString::fromLatin1(name))->property("text").toString(); }
  void click(const char *name) { scene->click(scene->find(QString::fromLatin1(name))); }
  // The visible one of several items of one name (the hang-up button of the open panel).
  QQuickItem *visible(QQuickItem *under, const QString &name) const {
    // An item counts only when it is visible with opacity above zero, because parts that have
    // faded out still hold items of the same name. The search is depth-first, so the first match
    // in child order wins.
    if (under->objectName() == name && under->isVisible() && under->opacity() > 0) return under;
    for (QQuickItem *child : under->childItems())
      if (QQuickItem *found = visible(child, name)) return found;
    return nullptr;
  }
  void screenshot(const QString &state) {
    const QString artefacts = qEnvironmentVariable("TAVU_BINARY_DIR") + QStringLiteral("/test-artifacts");
    QDir().mkpath(artefacts);
    QVERIFY(scene->view().grabWindow().save(artefacts + QStringLiteral("/handheld_") + state + QStringLiteral(".png")));
  }
  // Waits for the lower part's cross-fade to the part with this name.
  void settle(const char *part) {
    // Full opacity says only that the named part has faded in. The fixed 250 ms after it gives the
    // rest of the transition time before the next check or screenshot.
    QTRY_COMPARE(scene->find(QString::fromLatin1(part))->opacity(), 1.0);
    QTest::qWait(250);
  }

 private slots:
  void initTestCase() {
    setDesktopFlavour(false);
    const QString source = qEnvironmentVariable("TAVU_SOURCE_DIR");
    // Without TAVU_SOURCE_DIR the assets root and fonts stay unset and the tests run on defaults.
    if (source.isEmpty()) return;
    platform::setAssetsRoot(source + QStringLiteral("/assets"));
    loadAppFonts(source + QStringLiteral("/assets/fonts"));
  }
  void cleanupTestCase() { setDesktopFlavour(true); }
  void cleanup() {
    // The scene goes first, since the run's container was attached to its engine.
    scene.reset();
    run.reset();
    // The language goes back to English with the change signal, so a test that switched to Persian
    // does not carry it into the next one.
    setCurrentLanguage(AppLanguage::en);
    emit displayLanguageSignals().changed();
  }

  void theCallScreenThroughACall() {
    start({412, 800});
    QVERIFY(scene->load(kPanel));
    FakeUserAgent *office = run->agents.agent(0);
    auto call = office->incoming(QStringLiteral("in-1"), QStringLiteral("1003"));
    QTRY_VERIFY(shown("mobileCallScreen"));
    // With the desktop flavour off, the mobile call screen replaces the desktop call panel, so no
    // callFace item exists at all.
    QVERIFY(!scene->find(QStringLiteral("callFace")));  // not the desktop call panel
    QCOMPARE(scene->find(QStringLiteral("mobileCallScreen"))->width(), scene->view().width());
    QTRY_COMPARE(text("callerName"), QStringLiteral("Sara Ahmadi"));
    QCOMPARE(text("callerStatus"), QStringLiteral("Incoming call · Office"));
    QVERIFY(shown("ringCircle"));
    settle("answerPart");
    QVERIFY(!shown("controlsPart"));
    screenshot(QStringLiteral("incoming"));

    click("answerButton");
    // The press reaches the fake call as an audio answer, with nothing else before it.
    QCOMPARE(call->ops, QStringList{QStringLiteral("answer audio")});
    office->callEvent(call, CallState::Confirmed);
    settle("controlsPart");
    QVERIFY(!shown("ringCircle"));
    // Confirming the call already asked once for the loudspeaker off, and the speaker control then
    // adds a request for on.
    QCOMPARE(speakerphone.requests, QList<bool>{false});
    click("control_speaker");
    QCOMPARE(speakerphone.requests, (QList<bool>{false, true}));
    click("control_mute");
    // The mute op arrives asynchronously, hence the retrying compare.
    QTRY_COMPARE(call->ops.last(), QStringLiteral("mute"));
    QTest::qWait(250);
    screenshot(QStringLiteral("controls"));

    click("control_keypad");
    settle("keypadPart");
    scene->click(scene->find(QStringLiteral("key_5")));
    scene->click(scene->find(QStringLiteral("key_#")));
    QCOMPARE(text("typedDigits"), QStringLiteral("5#"));
    // ops[0] is the answer and ops[1] the mute, so the two tones start at index 2.
    QCOMPARE(call->ops.mid(2), (QStringList{QStringLiteral("dtmf 5"), QStringLiteral("dtmf #")}));
    screenshot(QStringLiteral("keypad"));
    setCurrentLanguage(AppLanguage::fa);
    emit displayLanguageSignals().changed();
    // In Persian the shown property holds the digit 5 in Persian form while # stays as it is.
    QCOMPARE(scene->find(QStringLiteral("typedDigits"))->property("shown").toString(), QString::fromUtf16(u"۵#"));
    QTest::qWait(100);
    screenshot(QStringLiteral("keypad_fa"));
    setCurrentLanguage(AppLanguage::en);
    emit displayLanguageSignals().changed();
    // Several parts carry a backButton, and visible picks the one on the part now showing.
    scene->click(visible(scene->root(), QStringLiteral("backButton")));
    settle("controlsPart");

    click("control_transfer");
    settle("transferPart");
    QTRY_VERIFY(scene->find(QStringLiteral("transferField"))->hasActiveFocus());
    scene->type(QStringLiteral("1004"));
    screenshot(QStringLiteral("transfer"));
    click("transferSend");
    // The typed extension becomes a SIP URI on the line's server before it is sent as the refer
    // target.
    QCOMPARE(call->ops.last(), QStringLiteral("refer sip:1004@pbx.example.test"));
    settle("controlsPart");

    scene->click(visible(scene->root(), QStringLiteral("hangupButton")));
    QCOMPARE(call->ops.last(), QStringLiteral("hangup"));
    // The fixture ends the call from the agent's side after the local hangup.
    run->end(office, call);
    QTRY_COMPARE(text("callerStatus"), QStringLiteral("Call ended"));
    QTest::qWait(250);
    screenshot(QStringLiteral("ended"));
    // The loudspeaker is still on after the call ended, and only dismissing the screen asks for it
    // to be off.
    QCOMPARE(speakerphone.requests.last(), true);
    click("mobileCallScreen");  // a tap dismisses the ended call
    QTRY_VERIFY(shown("dialPad"));
    QTRY_COMPARE(speakerphone.requests.last(), false);  // the screen went with the loudspeaker on
  }

  void theScannerHintsAndFailures() {
    start({412, 800});
    QVERIFY(scene->load(kScanner));
    QCOMPARE(text("scanHint"), QStringLiteral("Point the camera at the QR code in Tavu Console."));
    QVERIFY(shown("aimingFrame"));
    screenshot(QStringLiteral("scanner"));
    // A code that is no Tavu link changes the hint, while the aiming frame stays.
    scanners.last->show({QStringLiteral("WIFI:S:office;;")});
    QCOMPARE(text("scanHint"), QStringLiteral("This isn’t a Tavu connection code."));
    screenshot(QStringLiteral("scanner_rejected"));
    scanners.last->fail(platform::ScannerError::Code::permissionRefused);
    QVERIFY(shown("scanFailure"));
    QVERIFY(!shown("aimingFrame"));
    QCOMPARE(text("scanFailure"), QStringLiteral("Allow camera access for Tavu in Settings to scan the code."));
    screenshot(QStringLiteral("scanner_refused"));
    QTest::keyClick(&scene->view(), Qt::Key_Escape);
    click("scanBack");
    // Escape and the back button each dismiss once, giving 2.
    QCOMPARE(scene->root()->property("dismissals").toInt(), 2);
  }

  void theConnectScreenOpensTheScannerAndBackChangesNothing() {
    start({412, 800});
    QVERIFY(scene->load(kConnect));
    QTRY_VERIFY(shown("scanButton"));
    click("scanButton");
    QTRY_VERIFY(shown("qrScanScreen"));
    QVERIFY(scanners.last);  // the camera runs while the page shows
    click("scanBack");
    QTRY_VERIFY(!scene->find(QStringLiteral("qrScanScreen")));
    QVERIFY(!scanners.last);  // the camera stopped with the page
    // Closing the scanner leaves the connect screen as it was, with its scan button shown.
    QVERIFY(shown("scanButton"));
  }
};

}  // namespace tavu

TAVU_TEST_MAIN(tavu::HandheldScreensQmlTest)
#include "handheld_screens_qml_test.moc"
