// The phone panel as QML, offscreen, on an engine of fake agents: the idle pad gives way to the
// call face while a call is listed; once the call has ended Escape or a click dismisses it (once)
// and the pad returns with the number typed before the call, while a number the pad placed is gone
// and one the engine refused stays with an error toast.
#include "core/audio/sound_providers.h"
#include "core/call_ui/dialer_providers.h"
#include "core/data/directory_provider.h"
#include "core/session/active_line.h"
#include "core/session/session_providers.h"
#include "core/sip/sip_providers.h"
#include "core/sip/tests/engine_fixture.h"
#include "core/widgets/toasts.h"
#include "platform/audio/testing/fake_audio_player.h"
#include "quick_scene.h"

#include <QTemporaryDir>
#include <QTest>

Q_IMPORT_QML_PLUGIN(Tavu_CallsPlugin)
Q_IMPORT_QML_PLUGIN(Tavu_CallUiPlugin)
Q_IMPORT_QML_PLUGIN(Tavu_WidgetsPlugin)
Q_IMPORT_QML_PLUGIN(Tavu_ThemePlugin)
Q_IMPORT_QML_PLUGIN(Tavu_L10nPlugin)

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

class SignedOut final : public SessionNotifier {
 public:
  QCoro::Task<std::optional<PhoneSession>> build(state::Ref &) override { co_return std::nullopt; }
};

class NoSender final : public ActiveLine {
 public:
  std::optional<Sender> build(state::Ref &) override { return std::nullopt; }
};

}  // namespace

class PhonePanelQmlTest : public QObject {
  Q_OBJECT

  platform::testing::FakeAudioPlayerFactory players;
  std::unique_ptr<TavuSounds> sounds;
  FakeAgents agents;
  QTemporaryDir folder;
  std::unique_ptr<state::Container> c;
  std::unique_ptr<QuickScene> scene;

  FakeUserAgent *agent() const { return agents.last(); }
  QString number() { return c->read(dialerNumberProvider)->text(); }
  bool idle() const { return scene->find(QStringLiteral("dialPad")) && !scene->find(QStringLiteral("callFace")); }
  void key(const QString &character) { scene->click(scene->find(QStringLiteral("key_") + character)); }
  void endCall(const std::shared_ptr<sipua::Call> &call) {
    agent()->callEvent(call, CallState::Ended, Originator::Remote, {std::nullopt, std::nullopt, QStringLiteral("Terminated")});
  }

 private slots:
  void initTestCase() { Toasts::instance().attachHost(); }
  void init() {
    sounds = std::make_unique<TavuSounds>(players);
    const SipServiceDeps deps = fakeEngineDeps(agents, std::make_shared<ManualClock>());
    c = std::make_unique<state::Container>(QList<state::Override>{
        sipServiceDepsProvider.overrideWith([deps](state::Ref &) { return deps; }),
        dialHistoryFolderProvider.overrideWithValue(folder.path()),
        tavuSoundsProvider.overrideWithValue(sounds.get()),
        sessionProvider.overrideWith([] { return std::make_unique<SignedOut>(); }),
        activeLineProvider.overrideWith([] { return std::make_unique<NoSender>(); }),
        linesProvider.overrideWithValue(QList<LineRegistration>{}),
        directoryProvider.overrideWith([](state::Ref &) -> QCoro::Task<DirectoryResult> { co_return DirectoryResult{}; })});
    auto task = c->read(sipServiceProvider)->connect({account(1, QStringLiteral("alice"))});
    QVERIFY(!finish(task));
    agent()->registration(sipua::RegistrationState::Registered);
    scene = std::make_unique<QuickScene>(QSize{400, 700});
    c->attachTo(*scene->view().engine());
    QVERIFY(scene->load(kPanel));
    QTRY_VERIFY(idle());
  }
  void cleanup() {
    scene.reset();
    c.reset();
    sounds.reset();
  }

  void aNumberTypedBeforeACallSurvivesIt() {
    key(QStringLiteral("5"));
    key(QStringLiteral("5"));
    auto call = agent()->incoming(QStringLiteral("in-1"), QStringLiteral("1003"));
    QTRY_VERIFY(scene->find(QStringLiteral("callFace")));
    endCall(call);
    QTRY_VERIFY(scene->find(QStringLiteral("dismissKeys"))->hasActiveFocus());  // taken as the call ends
    QTest::keyClick(&scene->view(), Qt::Key_Escape);
    QTRY_VERIFY(idle());
    QVERIFY(c->read(sipServiceProvider)->currentCalls().isEmpty());
    QCOMPARE(number(), QStringLiteral("55"));
  }

  void aNumberPlacedFromThePadIsCleared() {
    key(QStringLiteral("7"));
    scene->click(scene->find(QStringLiteral("callButton")));
    QCOMPARE(agents.records.back()->callTargets, QStringList{QStringLiteral("sip:7@pbx.example.test")});
    QCOMPARE(number(), QString());
    agent()->callEvent(agent()->lastCall, CallState::CallInitiation, Originator::Local);
    QTRY_VERIFY(scene->find(QStringLiteral("callFace")));
    endCall(agent()->lastCall);
    QTRY_VERIFY(scene->find(QStringLiteral("dismissArea"))->isVisible());
    scene->click(scene->find(QStringLiteral("callFace")));  // a click anywhere on the ended call
    QTRY_VERIFY(idle());
    QCOMPARE(number(), QString());
  }

  void aRefusedCallKeepsTheNumberAndSaysSo() {
    agents.callsPossible = false;  // the agent's connection is down: it answers no
    const int toasts = Toasts::instance().rowCount();
    key(QStringLiteral("8"));
    scene->click(scene->find(QStringLiteral("callButton")));
    QCOMPARE(agents.records.back()->callTargets.size(), 1);
    QCOMPARE(number(), QStringLiteral("8"));
    QCOMPARE(Toasts::instance().rowCount(), toasts + 1);
    QVERIFY(Toasts::instance().index(toasts).data(Toasts::ErrorRole).toBool());
    agents.callsPossible = true;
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

QTEST_MAIN(tavu::PhonePanelQmlTest)
#include "phone_panel_qml_test.moc"
