// The keyboard layers on a real window, offscreen, over a run whose line engine has fake agents
// and whose desktop is fake: keys reach the layers before the focused field (a shortcut in a
// field is the shortcut's, digits typed there are the field's, Escape leaves the field and the next
// digit dials); digits typed with nothing focused reach the dial input at once beside the dial
// field, or wait for the keypad's field in a narrow window; inside a dialog Escape is left to it
// and shortcuts do nothing; the call keys follow the call (answer only while it rings, mute and
// hold back and forth while active, hang up until it ended) and digits do nothing during it;
// a layer made while the call is being published follows it; Ctrl+F, Ctrl+N, Ctrl+W and Ctrl+Q
// reach the search box, the dial field and the window; under the test harness only type-to-dial
// acts.
#include "core/call_ui/dialer_providers.h"
#include "core/l10n/display_preferences.h"
#include "core/navigation/navigation.h"
#include "core/sip/sip_providers.h"
#include "core/widgets/window_chrome.h"
#include "engine_fixture.h"
#include "features/shell/desktop_shell.h"
#include "features/shell/testing/fake_desktop.h"
#include "quick_scene.h"
#include "tests/suites/test_suite.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace tavu {
namespace {

// The layers around a field and a dialog with a field of its own.
const QByteArray kLayersScene = R"(
import QtQuick
import QtQuick.Controls.Basic
import Tavu.Shell
AppShortcuts {
    id: layers
    property var fieldKeys: []
    TypeToDial {
        anchors.fill: parent
        TextField {
            objectName: "field"
            width: 200
            Keys.onPressed: event => {
                if (event.key !== Qt.Key_Control) layers.fieldKeys.push(event.key);
                event.accepted = false;
            }
        }
        Popup {
            objectName: "dialog"
            y: 100
            width: 300
            height: 100
            modal: true
            focus: true
            closePolicy: Popup.NoAutoClose  // Escape reaches the window's keys
            TextField { objectName: "dialogField"; width: 200 }
        }
    }
}
)";

constexpr Qt::KeyboardModifiers kControl = Qt::ControlModifier;
const Qt::KeyboardModifiers kCtrlShift = Qt::ControlModifier | Qt::ShiftModifier;

}  // namespace

class KeyLayersQmlTest : public QObject {
  Q_OBJECT

  QTemporaryDir folder;
  std::unique_ptr<testing::FakeAgents> agents;
  std::unique_ptr<testing::FakeDesktop> desktop;
  std::unique_ptr<state::Container> c;
  std::unique_ptr<testing::QuickScene> scene;
  QStringList typed;

  // The run and the scene in a window `width` wide; false when either could not start.
  bool start(int width) {
    agents = std::make_unique<testing::FakeAgents>();
    desktop = std::make_unique<testing::FakeDesktop>();
    const SipServiceDeps deps = testing::fakeEngineDeps(*agents, std::make_shared<testing::ManualClock>());
    auto prefs = std::make_shared<const DisplayPreferencesEnv>(DisplayPreferencesEnv{
        std::make_shared<const PreferenceFile>(QStringLiteral("language.json"), [this] { return folder.path(); }),
        std::make_shared<testing::ManualClock>()});
    c = std::make_unique<state::Container>(QList<state::Override>{
        sipServiceDepsProvider.overrideWith([deps](state::Ref &) { return deps; }),
        dialHistoryFolderProvider.overrideWithValue(folder.path()), displayPreferencesEnvProvider.overrideWithValue(prefs),
        desktop->override()});
    auto task = c->read(sipServiceProvider)->connect({testing::account(1, QStringLiteral("1001"))});
    if (testing::finish(task) || !agents->agent(0)) return false;
    agents->agent(0)->registration(sipua::RegistrationState::Registered);
    c->read(desktopModeProvider);  // the shell exists from the root's first build on
    scene = std::make_unique<testing::QuickScene>(QSize{width, 640});
    c->attachTo(*scene->view().engine());
    return scene->load(kLayersScene) != nullptr;
  }

  // A dial field on screen reads what is typed for it.
  void showDialField() {
    c->read(dialerInputProvider)->read(c.get(), [this](const QString &character) { typed << character; });
  }
  AppSection section() { return c->read(sectionProvider); }
  void setSection(AppSection next) { c->notifier(sectionProvider).set(next); }
  QQuickItem *item(const char *name) const { return scene->find(QString::fromLatin1(name)); }
  void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QTest::keyClick(&scene->view(), key, modifiers);
    c->flush();  // the table follows the call as the run's next turn would
  }
  void type(const char *text) { scene->type(QString::fromLatin1(text)); }
  void focus(const char *name) {
    item(name)->forceActiveFocus();
    QVERIFY(item(name)->hasActiveFocus());
  }
  QVariantList fieldKeys() const { return scene->root()->property("fieldKeys").toList(); }

 private slots:
  void cleanup() {
    scene.reset();
    c.reset();
    desktop.reset();
    agents.reset();
    typed.clear();
    setDesktopFlavour(true);
  }

  void digitsGoToTheDialField_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<AppSection>("section");
    QTest::newRow("beside the dial field") << 1000 << AppSection::Recents;
    QTest::newRow("narrow: through the keypad") << 899 << AppSection::Keypad;
  }
  void digitsGoToTheDialField() {
    QFETCH(int, width);
    QFETCH(AppSection, section);
    QVERIFY(start(width));
    const bool beside = width >= 900;
    if (beside) showDialField();
    type("1003");
    QCOMPARE(this->section(), section);
    if (!beside) {
      QVERIFY(typed.isEmpty());
      showDialField();  // the keypad's dial field starts reading: what waited arrives
    }
    QCOMPARE(typed, (QStringList{"1", "0", "0", "3"}));
  }

  void keysReachTheLayersBeforeTheFocusedField() {
    QVERIFY(start(1000));
    showDialField();
    focus("field");
    key(Qt::Key_2, kControl);
    QCOMPARE(section(), AppSection::Contacts);
    QVERIFY(fieldKeys().isEmpty());  // the field never saw the shortcut
    QVERIFY(item("field")->hasActiveFocus());
    type("12");
    QCOMPARE(item("field")->property("text").toString(), QStringLiteral("12"));
    QVERIFY(typed.isEmpty());
    key(Qt::Key_Escape);
    QVERIFY(!item("field")->hasActiveFocus());
    type("7");
    QCOMPARE(typed, QStringList{"7"});
    QCOMPARE(item("field")->property("text").toString(), QStringLiteral("12"));
  }

  void insideADialogEscapeIsTheDialogsAndShortcutsRest() {
    QVERIFY(start(1000));
    QMetaObject::invokeMethod(scene->find<QObject>(QStringLiteral("dialog")), "open");
    QQuickItem *field = testing::QuickScene::findUnder(scene->view().contentItem(), QStringLiteral("dialogField"));
    QVERIFY(field);
    field->forceActiveFocus();
    QTRY_VERIFY(field->hasActiveFocus());
    key(Qt::Key_2, kControl);
    QCOMPARE(section(), AppSection::Recents);
    key(Qt::Key_Escape);
    QVERIFY(field->hasActiveFocus());  // left to the dialog
  }

  void callKeysFollowTheCall() {
    QVERIFY(start(1000));
    showDialField();
    auto call = agents->agent(0)->incoming(QStringLiteral("in-1"), QStringLiteral("1003"));
    QTRY_VERIFY(c->read(currentCallProvider).has_value());
    c->flush();
    key(Qt::Key_M, kCtrlShift);  // still ringing: nothing to mute
    type("5");                   // a call is listed: no dialling
    QVERIFY(typed.isEmpty());
    key(Qt::Key_Return, kControl);
    agents->agent(0)->callEvent(call, sipua::CallState::Confirmed);
    QTRY_COMPARE(c->read(currentCallProvider)->phase, CallPhase::active);
    key(Qt::Key_Return, kControl);  // no longer ringing: answered once
    key(Qt::Key_M, kCtrlShift);
    key(Qt::Key_M, kCtrlShift);
    key(Qt::Key_H, kCtrlShift);
    key(Qt::Key_Period, kControl);
    QCOMPARE(call->ops, (QStringList{"answer audio", "mute", "unmute", "hold", "hangup"}));
    agents->agent(0)->callEvent(call, sipua::CallState::Ended, sipua::Originator::Local, {std::nullopt, std::nullopt, "Terminated"});
    QTRY_COMPARE(c->read(currentCallProvider)->phase, CallPhase::ended);
    key(Qt::Key_Period, kControl);
    QCOMPARE(call->ops.size(), 5);  // nothing to hang up once ended
  }

  // The banner takes the screen from inside the current call's listeners: a layer made there
  // follows the call from the next turn on.
  void aLayerMadeWhileTheCallIsPublishedFollowsIt() {
    QVERIFY(start(1000));
    scene->drop();
    QQmlComponent component(scene->view().engine());
    component.setData(kLayersScene, QUrl(QStringLiteral("qrc:/banner.qml")));
    std::unique_ptr<QQuickItem> layer;
    const state::Subscription made = c->listen(currentCallProvider, [&](const std::optional<CallInfo> &call) {
      if (call && !layer) layer.reset(qobject_cast<QQuickItem *>(component.create()));
    });
    auto call = agents->agent(0)->incoming(QStringLiteral("in-1"), QStringLiteral("1003"));
    QTRY_VERIFY(layer);
    layer->setParentItem(scene->view().contentItem());
    layer->setSize(scene->view().size());
    QTRY_VERIFY(layer->hasActiveFocus());
    key(Qt::Key_Return, kControl);
    QCOMPARE(call->ops, QStringList{"answer audio"});
  }

  void ctrlFFocusesASearchBox_data() {
    QTest::addColumn<AppSection>("from");
    QTest::addColumn<AppSection>("box");
    QTest::newRow("in the inbox: its own") << AppSection::Voicemail << AppSection::Voicemail;
    QTest::newRow("in the settings: the contacts'") << AppSection::Settings << AppSection::Contacts;
  }
  void ctrlFFocusesASearchBox() {
    QFETCH(AppSection, from);
    QFETCH(AppSection, box);
    QVERIFY(start(1000));
    setSection(from);
    desktop->window.visible = false;
    key(Qt::Key_F, kControl);
    QCOMPARE(section(), box);
    QVERIFY(c->read(searchFocusProvider(box))->take());
    QVERIFY(desktop->window.visible);
  }

  void ctrlNGoesToTheKeypadAndFocusesTheDialField() {
    QVERIFY(start(1000));
    key(Qt::Key_N, kControl);
    QCOMPARE(section(), AppSection::Keypad);
    QVERIFY(c->read(dialerFocusProvider)->take());
  }

  void ctrlWHidesAndCtrlQQuits() {
    QVERIFY(start(1000));
    key(Qt::Key_W, kControl);
    QVERIFY(!desktop->window.visible);
    key(Qt::Key_1, kControl);
    QVERIFY(desktop->window.visible);  // going somewhere shows the window
    key(Qt::Key_Q, kControl);
    QTRY_VERIFY(desktop->window.destroyed);
  }

  void underTheTestHarnessOnlyTypeToDialActs() {
    setDesktopFlavour(false);
    QVERIFY(start(1000));
    showDialField();
    key(Qt::Key_2, kControl);
    QCOMPARE(section(), AppSection::Recents);
    type("9");
    QCOMPARE(typed, QStringList{"9"});
  }
};

}  // namespace tavu

TAVU_TEST_MAIN(tavu::KeyLayersQmlTest)
#include "key_layers_qml_test.moc"
