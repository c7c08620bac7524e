// The call banner as QML, offscreen at its 380 × 74, over an engine of fake agents and a fake
// desktop: each control, found by its accessible name as a screen reader finds it, clicked or
// pressed through the accessibility interface, does its verb on the call, and "Open Tavu" gives
// the window back its full size; controls the phase does not allow ask for nothing; once the call
// has ended a tap or Escape removes it and the page is empty. Screenshots in English and Persian:
// test-artifacts/banner_<state>_<language>.png.
#include "core/l10n/language.h"
#include "core/theme/app_fonts.h"
#include "features/shell/desktop_shell.h"
#include "features/shell/testing/fake_desktop.h"
#include "phone_panel_fixture.h"
#include "platform/assets/asset_paths.h"
#include "quick_scene.h"
#include "tests/suites/test_suite.h"

#include <QAccessible>
#include <QDir>
#include <QTest>

namespace tavu {
namespace {

using namespace tavu::testing;
using sipua::CallState;

const QByteArray kScene = R"(
import QtQuick
import Tavu.Shell
Item {
    property bool rightToLeft: false
    LayoutMirroring.enabled: rightToLeft
    LayoutMirroring.childrenInherit: true
    IncomingBanner { anchors.fill: parent }
}
)";

}  // namespace

class IncomingBannerQmlTest : public QObject {
  Q_OBJECT

  FakeDesktop desktop;
  std::unique_ptr<PhonePanelRun> run;
  std::unique_ptr<QuickScene> scene;
  std::shared_ptr<FakeCall> call;

  FakeUserAgent *agent() const { return run->agents.agent(0); }
  QString id() const { return run->service()->currentCalls().value(0).id; }
  bool rowShown() const { return scene->find(QStringLiteral("bannerRow"))->isVisible(); }

  // A call from 1003 (Sara in the directory) that rings, or that is answered.
  void ringIn(bool answered) {
    call = agent()->incoming(QStringLiteral("in-1"), QStringLiteral("1003"));
    QTRY_VERIFY(rowShown());
    if (!answered) return;
    run->service()->answer(id());
    agent()->callEvent(call, CallState::Confirmed);
    QTRY_VERIFY(scene->find(QStringLiteral("bannerMute"))->isEnabled());  // the row shows it active
    call->ops.clear();
  }
  void end() {
    agent()->callEvent(call, CallState::Ended, sipua::Originator::Remote, {std::nullopt, std::nullopt, QStringLiteral("Busy")});
    QTRY_VERIFY(scene->find(QStringLiteral("dismissArea"))->isVisible());
  }
  QAccessibleInterface *control(const QString &name) const {
    QQuickItem *item = scene->findAccessible(name);
    return item ? QAccessible::queryAccessibleInterface(item) : nullptr;
  }
  void screenshot(const QString &state) {
    const QString artefacts = qEnvironmentVariable("TAVU_BINARY_DIR") + QStringLiteral("/test-artifacts");
    QDir().mkpath(artefacts);
    const QString language = currentLanguage() == AppLanguage::fa ? QStringLiteral("fa") : QStringLiteral("en");
    QVERIFY(scene->view().grabWindow().save(artefacts + QStringLiteral("/banner_%1_%2.png").arg(state, language)));
  }

 private slots:
  void initTestCase() {
    const QString source = qEnvironmentVariable("TAVU_SOURCE_DIR");
    if (source.isEmpty()) return;
    platform::setAssetsRoot(source + QStringLiteral("/assets"));
    loadAppFonts(source + QStringLiteral("/assets/fonts"));
  }
  void init() {
    PhonePanelSetup setup;
    setup.session = twoLineSession();
    setup.directory = DirectoryResult{true, {{QStringLiteral("1003"), QStringLiteral("sara"), QStringLiteral("Sara Ahmadi")}}};
    setup.overrides = {desktop.override()};
    run = std::make_unique<PhonePanelRun>(setup.session->accounts, setup);
    scene = std::make_unique<QuickScene>(QSize{380, 74});
    run->container->attachTo(*scene->view().engine());
    QVERIFY(scene->load(kScene));
    QVERIFY(!rowShown());  // no call: an empty page
  }
  void cleanup() {
    scene.reset();
    call.reset();
    run.reset();
    setCurrentLanguage(AppLanguage::en);
    emit displayLanguageSignals().changed();
  }

  void eachControlDoesItsVerb_data() {
    QTest::addColumn<bool>("answered");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("click");  // else the screen reader's press
    QTest::addColumn<QString>("op");
    const struct {
      bool answered;
      const char *name, *op;
    } rows[] = {{false, "Answer", "answer audio"}, {false, "Decline", "hangup 486"}, {true, "Mute", "mute"},
                {true, "Hold", "hold"},          {true, "Hang up", "hangup"}};
    for (const auto &row : rows) {
      for (const bool click : {true, false})
        QTest::addRow("%s, %s", row.name, click ? "clicked" : "screen reader")
            << row.answered << QString::fromLatin1(row.name) << click << QString::fromLatin1(row.op);
    }
  }
  void eachControlDoesItsVerb() {
    QFETCH(bool, answered);
    QFETCH(QString, name);
    QFETCH(bool, click);
    QFETCH(QString, op);
    ringIn(answered);
    QAccessibleInterface *item = control(name);
    QVERIFY(item && item->actionInterface());
    if (click) scene->click(scene->findAccessible(name));
    else item->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(call->ops, QStringList{op});
  }

  // While connecting, Mute and Hold ask for nothing; Hang up still ends the call.
  void controlsFollowThePhase() {
    call = agent()->incoming(QStringLiteral("in-1"), QStringLiteral("1003"));
    QTRY_VERIFY(rowShown());
    QVERIFY(!control(QStringLiteral("Mute")));  // ringing: Answer and Decline only
    run->service()->answer(id());
    QTRY_VERIFY(control(QStringLiteral("Mute")));
    call->ops.clear();
    for (const char *name : {"Mute", "Hold"}) {
      QVERIFY2(!scene->findAccessible(QString::fromLatin1(name))->isEnabled(), name);
      control(QString::fromLatin1(name))->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    }
    QVERIFY(scene->findAccessible(QStringLiteral("Open Tavu"))->isEnabled());
    QVERIFY(call->ops.isEmpty());
    control(QStringLiteral("Hang up"))->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(call->ops, QStringList{QStringLiteral("hangup")});
  }

  // A call rings while the window is behind another: the banner; "Open Tavu" leaves it.
  void openTavuGivesTheFullWindowBack_data() {
    QTest::addColumn<bool>("click");
    QTest::newRow("clicked") << true;
    QTest::newRow("screen reader") << false;
  }
  void openTavuGivesTheFullWindowBack() {
    QFETCH(bool, click);
    QCOMPARE(run->container->read(desktopModeProvider), DesktopMode::Full);
    desktop.window.loseFocus();
    ringIn(true);
    QCOMPARE(run->container->read(desktopModeProvider), DesktopMode::IncomingBanner);
    const QString open = QStringLiteral("Open Tavu");
    if (click) scene->click(scene->findAccessible(open));
    else control(open)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(run->container->read(desktopModeProvider), DesktopMode::Full);
    QVERIFY(desktop.window.focusedState);
    QVERIFY(call->ops.isEmpty());  // the call goes on
  }

  void anEndedCallGoesOnATapOrEscape_data() {
    QTest::addColumn<bool>("tap");
    QTest::newRow("tap") << true;
    QTest::newRow("Escape") << false;
  }
  void anEndedCallGoesOnATapOrEscape() {
    QFETCH(bool, tap);
    ringIn(true);
    end();
    QCOMPARE(scene->find(QStringLiteral("bannerStatus"))->property("text").toString(), QStringLiteral("Busy"));
    for (const char *name : {"Mute", "Hold", "Open Tavu", "Hang up"})
      QVERIFY2(!scene->findAccessible(QString::fromLatin1(name))->isEnabled(), name);
    if (tap) scene->click(scene->find(QStringLiteral("bannerName")));
    else scene->key(Qt::Key_Escape);
    QTRY_VERIFY(!rowShown());
    QVERIFY(run->service()->currentCalls().isEmpty());
  }

  void screenshots_data() {
    QTest::addColumn<AppLanguage>("language");
    QTest::newRow("en") << AppLanguage::en;
    QTest::newRow("fa") << AppLanguage::fa;
  }
  void screenshots() {
    QFETCH(AppLanguage, language);
    setCurrentLanguage(language);
    emit displayLanguageSignals().changed();
    scene->root()->setProperty("rightToLeft", language == AppLanguage::fa);
    ringIn(false);
    screenshot(QStringLiteral("incoming"));
    run->service()->answer(id());
    agent()->callEvent(call, CallState::Confirmed);
    run->service()->setMuted(id(), true);
    run->service()->setHeld(id(), true);
    run->clock->advance(std::chrono::seconds(75));
    QTRY_VERIFY(scene->find(QStringLiteral("bannerHold"))->property("isOn").toBool());
    screenshot(QStringLiteral("held"));
    end();
    screenshot(QStringLiteral("ended"));
  }
};

}  // namespace tavu

TAVU_TEST_MAIN(tavu::IncomingBannerQmlTest)
#include "incoming_banner_qml_test.moc"
