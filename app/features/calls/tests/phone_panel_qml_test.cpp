// The phone panel as QML, offscreen, on an engine of fake agents: the idle pad gives way to the
// call face while a call is listed; once the call has ended Escape or a click dismisses it (once)
// and the pad returns with the number typed before the call, while a number the pad placed is gone
// and one the engine refused stays with an error toast; the line picker's sheet opens.
#include "core/call_ui/dialer_providers.h"
#include "core/widgets/toasts.h"
#include "phone_panel_fixture.h"
#include "platform/assets/asset_paths.h"
#include "quick_scene.h"
#include "tests/suites/test_suite.h"

#include <QTest>

namespace tavu {
namespace {

using namespace tavu::testing;
using sipua::CallState;
using sipua::Originator;

const QByteArray kPanel = R"(
import QtQuick
import Tavu.Calls
Rectangle {
    color: "white"
    PhonePanel { anchors.fill: parent }
}
)";

const QByteArray kDismiss = R"(
import QtQuick
import Tavu.CallUi
Rectangle {
    property bool ended: false
    property int dismissals: 0
    color: "white"
    DismissWhenEnded {
        objectName: "wrapper"
        anchors.fill: parent
        ended: parent.ended
        dismissAction: () => parent.dismissals++
        Rectangle { width: 40; height: 40; color: "grey" }
    }
}
)";

}  // namespace

class PhonePanelQmlTest : public QObject {
  Q_OBJECT

  std::unique_ptr<PhonePanelRun> run;
  std::unique_ptr<QuickScene> scene;

  FakeAgents &agents() const { return run->agents; }
  FakeUserAgent *agent() const { return run->agents.last(); }
  QString number() { return run->container->read(dialerNumberProvider)->text(); }
  bool idle() const { return scene->find(QStringLiteral("dialPad")) && !scene->find(QStringLiteral("callFace")); }
  void key(const QString &character) { scene->click(scene->find(QStringLiteral("key_") + character)); }
  void endCall(const std::shared_ptr<sipua::Call> &call) { run->end(agent(), call); }

 private slots:
  void initTestCase() {
    if (const QString source = qEnvironmentVariable("TAVU_SOURCE_DIR"); !source.isEmpty())
      platform::setAssetsRoot(source + QStringLiteral("/assets"));
    Toasts::instance().attachHost();
  }
  void init() {
    run = std::make_unique<PhonePanelRun>(QList<SipAccount>{account(1, QStringLiteral("alice"))});
    scene = std::make_unique<QuickScene>(QSize{400, 700});
    run->container->attachTo(*scene->view().engine());
    QVERIFY(scene->load(kPanel));
    QTRY_VERIFY(idle());
  }
  void cleanup() {
    scene.reset();
    run.reset();
  }

  void aNumberTypedBeforeACallSurvivesIt() {
    QTRY_VERIFY(scene->find(QStringLiteral("dialField"))->hasActiveFocus());  // the keyboard types into the field
    scene->type(QStringLiteral("55"));
    auto call = agent()->incoming(QStringLiteral("in-1"), QStringLiteral("1003"));
    QTRY_VERIFY(scene->find(QStringLiteral("callFace")));
    endCall(call);
    QTRY_VERIFY(scene->find(QStringLiteral("dismissKeys"))->hasActiveFocus());  // taken as the call ends
    QTest::keyClick(&scene->view(), Qt::Key_Escape);
    QTRY_VERIFY(idle());
    QVERIFY(run->service()->currentCalls().isEmpty());
    QCOMPARE(number(), QStringLiteral("55"));
  }

  void aNumberPlacedFromThePadIsCleared() {
    key(QStringLiteral("7"));
    scene->click(scene->find(QStringLiteral("callButton")));
    QCOMPARE(agents().records.back()->callTargets, QStringList{QStringLiteral("sip:7@pbx.example.test")});
    QCOMPARE(number(), QString());
    agent()->callEvent(agent()->lastCall, CallState::CallInitiation, Originator::Local);
    QTRY_VERIFY(scene->find(QStringLiteral("callFace")));
    endCall(agent()->lastCall);
    QTRY_VERIFY(scene->find(QStringLiteral("dismissArea"))->isVisible());
    scene->click(scene->find(QStringLiteral("callFace")));  // a click anywhere on the ended call
    QTRY_VERIFY(idle());
    QCOMPARE(number(), QString());
  }

  // In a window too short for the call face with its keypad tray, opening the tray keeps the
  // toggles and Hang up in view.
  void openingATrayKeepsHangUpInView() {
    scene->view().resize(400, 520);
    scene->root()->setHeight(520);
    auto call = agent()->incoming(QStringLiteral("in-2"), QStringLiteral("1003"));
    QTRY_VERIFY(scene->find(QStringLiteral("callFace")));
    agent()->callEvent(call, CallState::Confirmed);
    QTRY_COMPARE(scene->find(QStringLiteral("callFace"))->opacity(), 1.0);  // the cross-fade takes no clicks
    scene->click(scene->find(QStringLiteral("keypadToggle")));
    QQuickItem *hangUp = scene->find(QStringLiteral("hangupButton"));
    QTRY_VERIFY(scene->find(QStringLiteral("trays"))->height() > 200);
    QTRY_VERIFY(hangUp->mapToScene({0, hangUp->height()}).y() <= scene->view().height());
    QVERIFY(hangUp->mapToScene({0, 0}).y() >= 0);
    endCall(call);
  }

  void aRefusedCallKeepsTheNumberAndSaysSo() {
    agents().callsPossible = false;  // the agent's connection is down: it answers no
    const int toasts = Toasts::instance().rowCount();
    key(QStringLiteral("8"));
    scene->click(scene->find(QStringLiteral("callButton")));
    QCOMPARE(agents().records.back()->callTargets.size(), 1);
    QCOMPARE(number(), QStringLiteral("8"));
    QCOMPARE(Toasts::instance().rowCount(), toasts + 1);
    QVERIFY(Toasts::instance().index(toasts).data(Toasts::ErrorRole).toBool());
    agents().callsPossible = true;
  }

  void theLinePickersSheetOpensOverTheWindow() {
    PhoneLine office;
    office.id = 1;
    office.extension = QStringLiteral("1001");
    PhoneLine reception = office;
    reception.id = 2;
    reception.extension = QStringLiteral("1002");
    PhonePanelSetup setup;
    setup.sender = Sender{office, std::nullopt};
    setup.lines = {{office, true}, {reception, false}};
    scene.reset();
    run = std::make_unique<PhonePanelRun>(QList<SipAccount>{account(1, QStringLiteral("alice"))}, setup);
    scene = std::make_unique<QuickScene>(QSize{400, 700});
    run->container->attachTo(*scene->view().engine());
    QVERIFY(scene->load(kPanel));
    QTRY_VERIFY(scene->find(QStringLiteral("linePickerTile")) && scene->find(QStringLiteral("linePickerTile"))->isVisible());
    scene->click(scene->find(QStringLiteral("linePickerTile")));
    QObject *sheet = scene->find<QObject>(QStringLiteral("linePickerSheet"));
    QVERIFY(sheet);
    QTRY_VERIFY(sheet->property("opened").toBool());
    QCOMPARE(sheet->property("width").toInt(), scene->view().width());  // across the window, not the panel
  }

  void anEndedCallIsDismissedOnce() {
    scene->drop();
    QVERIFY(scene->load(kDismiss));
    QQuickItem *root = scene->root();
    QTest::keyClick(&scene->view(), Qt::Key_Escape);
    scene->click(scene->find(QStringLiteral("wrapper")));
    QCOMPARE(root->property("dismissals").toInt(), 0);  // the call has not ended
    root->setProperty("ended", true);
    QTest::keyClick(&scene->view(), Qt::Key_Escape, Qt::ShiftModifier);
    QCOMPARE(root->property("dismissals").toInt(), 0);  // Escape with a modifier is not it
    QTest::keyClick(&scene->view(), Qt::Key_Escape);
    QTest::keyClick(&scene->view(), Qt::Key_Escape);
    scene->click(scene->find(QStringLiteral("wrapper")));
    QCOMPARE(root->property("dismissals").toInt(), 1);
  }
};

}  // namespace tavu

TAVU_TEST_MAIN(tavu::PhonePanelQmlTest)
#include "phone_panel_qml_test.moc"
