// The call panel as QML, offscreen, over a CallViewModel made in C++ as its owner makes it: an
// incoming call shows only Decline and Answer; in a call, keys pressed in the keypad tray play
// their sound and reach tonesRequested one by one (the tones shown in Persian digits in Persian),
// and a transfer typed into its tray leaves with Enter; a screen reader's press on each control
// asks for what a click asks for. Screenshots of the states:
// test-artifacts/call_panel_<state>.png.
#include "call_fixture.h"
#include "core/call_ui/call_view_model.h"
#include "core/l10n/language.h"
#include "core/theme/app_fonts.h"
#include "platform/assets/asset_paths.h"
#include "quick_scene.h"
#include "tests/suites/test_suite.h"

#include <QAccessible>
#include <QDir>
#include <QSignalSpy>
#include <QTest>

namespace tavu {
namespace {

using namespace std::chrono_literals;

// show() supplies `callModel` as an initial property, and the panel fills the root less the large
// gap.
const QByteArray kCallPanelScene = R"(
import QtQuick
import Tavu.Calls
import Tavu.CallUi
import Tavu.Theme
Rectangle {
    id: root
    property CallViewModel callModel
    color: Theme.colors.surface
    CallPanel {
        anchors.fill: parent
        anchors.margins: Theme.sizes.gapLarge
        model: root.callModel
    }
}
)";

// The panel as the phone panel gives it the window's height below the title bar.
const QByteArray kFittedScene = R"(
import QtQuick
import Tavu.Calls
import Tavu.CallUi
import Tavu.Theme
Rectangle {
    id: root
    property CallViewModel callModel
    property bool rightToLeft
    color: Theme.colors.surface
    LayoutMirroring.enabled: rightToLeft
    LayoutMirroring.childrenInherit: true
    CallPanel {
        objectName: "panel"
        width: Math.min(parent.width, Theme.sizes.phonePanelWidth)
        height: parent.height
        anchors.horizontalCenter: parent.horizontalCenter
        availableHeight: parent.height
        model: root.callModel
    }
}
)";

}  // namespace

// init() makes a fresh fixture for each test. show() builds the view model, attaches it to the
// fixture's container, and loads a scene that holds the model. cleanup() tears these down in
// reverse order.
class CallPanelQmlTest : public QObject {
  Q_OBJECT

  std::unique_ptr<testing::CallFixture> f;
  // The scene holds only a raw pointer to this model, passed through a QVariant, so the model must
  // outlive the scene.
  std::unique_ptr<CallViewModel> vm;
  std::unique_ptr<testing::QuickScene> scene;

  // The call is incoming from 1003 with a remote name. For an active call, answeredAt lies 75
  // seconds before the fixture clock's now.
  CallInfo callIn(CallPhase phase) const {
    CallInfo info = testing::callWith1003(phase, CallDirection::incoming);
    info.remoteName = QStringLiteral("Sara Ahmadi");
    if (phase == CallPhase::active) info.answeredAt = f->clock->now().addSecs(-75);
    return info;
  }
  // The container is attached to the scene's engine before the QML is loaded, so it is already in
  // place when the scene is built.
  void show(const CallInfo &info) {
    vm = std::make_unique<CallViewModel>(info);
    vm->attach(f->container);
    scene = std::make_unique<testing::QuickScene>(QSize{360, 720});
    f->container.attachTo(*scene->view().engine());
    QVERIFY(scene->load(kCallPanelScene, {{QStringLiteral("callModel"), QVariant::fromValue(vm.get())}}));
  }
  // A missing item counts as not shown, so a negated check also passes for a control that is
  // absent.
  bool shown(const char *name) const {
    QQuickItem *item = scene->find(QString::fromLatin1(name));
    return item && item->isVisible();
  }
  void screenshot(const QString &state) {
    const QString artefacts = qEnvironmentVariable("TAVU_BINARY_DIR") + QStringLiteral("/test-artifacts");
    // The folder is created if it does not exist; a failed save fails the test.
    QDir().mkpath(artefacts);
    QVERIFY(scene->view().grabWindow().save(artefacts + QStringLiteral("/call_panel_") + state + QStringLiteral(".png")));
  }

 private slots:
  void initTestCase() {
    const QString source = qEnvironmentVariable("TAVU_SOURCE_DIR");
    // Without TAVU_SOURCE_DIR the assets root and the fonts are left as they are, and the tests
    // still run.
    if (source.isEmpty()) return;
    platform::setAssetsRoot(source + QStringLiteral("/assets"));
    loadAppFonts(source + QStringLiteral("/assets/fonts"));
  }
  void init() { f = std::make_unique<testing::CallFixture>(); }
  void cleanup() {
    // The scene goes first because it refers to the model, and the model goes before the fixture
    // whose container it was attached to.
    scene.reset();
    vm.reset();
    f.reset();
    // Some tests switch to Persian, so English is restored and announced, and the next test starts
    // in English.
    setCurrentLanguage(AppLanguage::en);
    emit displayLanguageSignals().changed();
  }

  void incomingCallShowsOnlyDeclineAndAnswer() {
    show(callIn(CallPhase::ringing));
    QVERIFY(shown("answerControls"));
    QVERIFY(!shown("callControls"));
    QVERIFY(shown("pulseRing"));
    QCOMPARE(scene->find(QStringLiteral("callStatus"))->property("text").toString(), QStringLiteral("Incoming call"));
    screenshot(QStringLiteral("incoming"));
    QSignalSpy answers(vm.get(), &CallViewModel::answerRequested);
    scene->click(scene->find(QStringLiteral("answerButton")));
    // One click emits answerRequested exactly once.
    QCOMPARE(answers.count(), 1);
  }

  // A screen reader's press on each control asks for what a click asks for.
  void accessiblePressActs_data() {
    QTest::addColumn<bool>("ringing");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QByteArray>("request");
    // SIGNAL gives the signature string that QSignalSpy's string constructor takes. The ringing
    // column picks the phase in which the control exists: Answer and Decline only while ringing,
    // the rest only in an active call.
    QTest::newRow("Answer") << true << "answerButton" << QByteArray(SIGNAL(answerRequested()));
    QTest::newRow("Decline") << true << "declineButton" << QByteArray(SIGNAL(hangupRequested()));
    QTest::newRow("Mute") << false << "muteToggle" << QByteArray(SIGNAL(muteRequested(bool)));
    QTest::newRow("Hold") << false << "holdToggle" << QByteArray(SIGNAL(holdRequested(bool)));
    QTest::newRow("Transfer") << false << "transferButton" << QByteArray(SIGNAL(transferRequested(QString)));
    QTest::newRow("Hang up") << false << "hangupButton" << QByteArray(SIGNAL(hangupRequested()));
  }
  void accessiblePressActs() {
    QFETCH(bool, ringing);
    QFETCH(QString, control);
    QFETCH(QByteArray, request);
    show(callIn(ringing ? CallPhase::ringing : CallPhase::active));
    // Transfer is pressed with a target already in the field: the tray is opened, and 1005 is
    // typed only after QTRY has seen the field take focus.
    if (control == QLatin1String("transferButton")) {
      scene->click(scene->find(QStringLiteral("transferToggle")));
      QTRY_VERIFY(scene->find(QStringLiteral("transferField"))->hasActiveFocus());
      scene->type(QStringLiteral("1005"));
    }
    // The spy is made after the setup, so clicks made while opening the transfer tray are not
    // counted.
    QSignalSpy requests(vm.get(), request.constData());
    QAccessibleInterface *item = QAccessible::queryAccessibleInterface(scene->find(control));
    QVERIFY(item && item->actionInterface());
    // The press goes through the accessibility action, not the mouse.
    item->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(requests.count(), 1);
  }

  void keypadTrayKeysReachTonesRequested() {
    show(callIn(CallPhase::active));
    QVERIFY(shown("callControls"));
    QVERIFY(!shown("pulseRing"));
    screenshot(QStringLiteral("active"));
    QSignalSpy tones(vm.get(), &CallViewModel::tonesRequested);
    scene->click(scene->find(QStringLiteral("keypadToggle")));
    QCOMPARE(vm->tray(), CallViewModel::Tray::Keypad);
    QVERIFY(shown("keypadTray"));
    QQuickItem *trays = scene->find(QStringLiteral("trays"));
    // The keys are clicked only after the trays area has reached the keypad tray's implicit
    // height, that is, once the tray is fully open.
    QTRY_COMPARE(trays->height(), scene->find(QStringLiteral("keypadTray"))->implicitHeight());
    for (const char *key : {"key_1", "key_2", "key_#"}) scene->click(scene->find(QString::fromLatin1(key)));
    QCOMPARE(tones.count(), 3);
    // There is one emission per key, and the third carries "#".
    QCOMPARE(tones.at(2).at(0).toString(), QStringLiteral("#"));
    QCOMPARE(f->plays(), 3);  // each key's sound first
    QCOMPARE(scene->find(QStringLiteral("tonesShown"))->property("text").toString(), QStringLiteral("12#"));
    screenshot(QStringLiteral("keypad"));
    setCurrentLanguage(AppLanguage::fa);
    emit displayLanguageSignals().changed();
    // After the switch the `shown` property carries Persian digits, while the `text` property was
    // checked as ASCII "12#" before it.
    QCOMPARE(scene->find(QStringLiteral("tonesShown"))->property("shown").toString(), QString::fromUtf16(u"۱۲#"));
    screenshot(QStringLiteral("keypad_fa"));
  }

  void transferTrayTakesEnter() {
    // The muted and held call puts both states into the transfer screenshot.
    show(callIn(CallPhase::active).copyWith({.muted = true, .held = true}));
    QSignalSpy transfers(vm.get(), &CallViewModel::transferRequested);
    scene->click(scene->find(QStringLiteral("transferToggle")));
    QTRY_VERIFY(scene->find(QStringLiteral("transferField"))->hasActiveFocus());
    scene->type(QStringLiteral(" 1002"));
    QQuickItem *trays = scene->find(QStringLiteral("trays"));
    QTRY_COMPARE(trays->height(), scene->find(QStringLiteral("transferTray"))->implicitHeight());
    screenshot(QStringLiteral("transfer_muted_held"));
    scene->key(Qt::Key_Return);
    QCOMPARE(transfers.count(), 1);
    // The typed " 1002" leaves as "1002", without the leading blank.
    QCOMPARE(transfers.at(0).at(0).toString(), QStringLiteral("1002"));
    // Enter also closes the tray.
    QCOMPARE(vm->tray(), CallViewModel::Tray::None);
  }

  // With either tray open the whole panel fits from the window's smallest height (600, less the
  // title bar's 40) and at its first height (695), in English and in Persian: the caller's name at
  // the top and Hang up at the bottom are in view.
  void theOpenTraysFitTheWindow_data() {
    QTest::addColumn<int>("height");
    QTest::addColumn<CallViewModel::Tray>("tray");
    QTest::addColumn<AppLanguage>("language");
    // The loops give 2 heights × 2 trays × 2 languages = 8 rows, named for example "560, keypad,
    // fa".
    for (int height : {560, 655})
      for (auto tray : {CallViewModel::Tray::Keypad, CallViewModel::Tray::Transfer})
        for (auto language : {AppLanguage::en, AppLanguage::fa})
          QTest::addRow("%d, %s, %s", height, tray == CallViewModel::Tray::Keypad ? "keypad" : "transfer",
                        language == AppLanguage::fa ? "fa" : "en")
              << height << tray << language;
  }
  void theOpenTraysFitTheWindow() {
    QFETCH(int, height);
    QFETCH(CallViewModel::Tray, tray);
    QFETCH(AppLanguage, language);
    // The language is set before the model and the scene are made, so the scene loads in it, and
    // rightToLeft mirrors the layout for Persian.
    setCurrentLanguage(language);
    emit displayLanguageSignals().changed();
    vm = std::make_unique<CallViewModel>(callIn(CallPhase::active));
    vm->attach(f->container);
    scene = std::make_unique<testing::QuickScene>(QSize{360, height});
    f->container.attachTo(*scene->view().engine());
    QVERIFY(scene->load(kFittedScene, {{QStringLiteral("callModel"), QVariant::fromValue(vm.get())},
                                       {QStringLiteral("rightToLeft"), language == AppLanguage::fa}}));
    // The tray is opened on the model directly instead of by a click.
    vm->toggleTray(tray);
    const QString trayName = tray == CallViewModel::Tray::Keypad ? QStringLiteral("keypadTray") : QStringLiteral("transferTray");
    QQuickItem *trays = scene->find(QStringLiteral("trays"));
    QTRY_COMPARE(trays->height(), scene->find(trayName)->implicitHeight());
    const auto rect = [&](const char *name) {
      QQuickItem *item = scene->find(QString::fromLatin1(name));
      return item ? item->mapRectToScene(QRectF(0, 0, item->width(), item->height())) : QRectF();
    };
    // This is the view's own size in scene coordinates, 360 by the row's height.
    const QRectF window(0, 0, 360, height);
    // Once laid out (the keys take their size from the header's): everything in the window, and
    // nothing overlaps: the header above the tray, the tray above the toggles, the toggles above
    // Hang up, the keys inside the tray.
    const auto fits = [&] {
      for (const char *name : {"callName", "callStatus", "trays", "holdToggle", "hangupButton"})
        if (!window.contains(rect(name))) return false;
      return rect("callStatus").bottom() <= rect("trays").top() && rect("trays").bottom() <= rect("holdToggle").top() &&
             rect("holdToggle").bottom() <= rect("hangupButton").top() &&
             (tray != CallViewModel::Tray::Keypad || rect("key_#").bottom() <= rect("trays").bottom());
    };
    // QTRY retries until the layout settles. On failure the message gives the name's top, the
    // trays' bottom, hold's top and hang up's bottom, showing where it overflowed.
    QTRY_VERIFY2(fits(), qPrintable(QStringLiteral("name %1, trays %2, hold %3, hang up %4")
                                        .arg(rect("callName").top()).arg(rect("trays").bottom())
                                        .arg(rect("holdToggle").top()).arg(rect("hangupButton").bottom())));
    // The two-string arg fills %2 and %3, giving for example fits_560_keypadTray_fa.
    screenshot(QStringLiteral("fits_%1_%2_%3").arg(height).arg(trayName, language == AppLanguage::fa ? QStringLiteral("fa") : QStringLiteral("en")));
  }

  void endedCallShowsNoControls() {
    CallInfo info = callIn(CallPhase::ended);
    // The end reason is set, yet neither answer nor call controls show.
    info.endReason = QStringLiteral("Busy");
    show(info);
    QVERIFY(!shown("answerControls"));
    QVERIFY(!shown("callControls"));
    screenshot(QStringLiteral("ended"));
  }
};

}  // namespace tavu

// The class is declared in this .cpp, so its moc output is included after it.
TAVU_TEST_MAIN(tavu::CallPanelQmlTest)
#include "call_panel_qml_test.moc"
