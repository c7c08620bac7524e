// The desktop shell on a fake window and tray, with the line engine on fake agents: closing to
// the tray, the banner's round trips, the tray's menu, icon and items, and quitting.
#include "features/shell/desktop_shell.h"
#include "tests/suites/test_suite.h"

#include "core/session/session_providers.h"
#include "core/sip/sip_providers.h"
#include "core/sip/tests/engine_fixture.h"
#include "features/shell/testing/fake_desktop.h"
#include "platform/assets/asset_paths.h"
#include "platform/state/clock_provider.h"

#include <QTest>

using namespace std::chrono_literals;

namespace tavu {
namespace {

using platform::testing::FakeWindowManager;

// build yields no session, so each run starts signed out; set pushes a session straight in as data
// to drive the tray menu.
class SettableSession final : public SessionNotifier {
 public:
  QCoro::Task<std::optional<PhoneSession>> build(state::Ref &) override { co_return std::nullopt; }
  void set(std::optional<PhoneSession> session) {
    setState(state::AsyncValue<std::optional<PhoneSession>>::data(std::move(session)));
  }
};

// The full window's geometry that each banner exit must give back.
const QRect kFullBounds(100, 100, 1200, 780);
// The banner on the fake 1920 x 1080 display with a 40 px taskbar: 1920 - 16 - 380 = 1524, 16 from
// the top.
const QRect kBanner(1524, 16, 380, 74);

// Gives the same text the fake window records for a bounds change, so orders can be checked with
// indexOf.
QString boundsOp(QRect r) {
  return QStringLiteral("setBounds %1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// One run: a signed-out session, one registered line on fake agents and the fake desktop.
struct ShellRun {
  testing::FakeDesktop desktop;
  testing::FakeAgents agents;
  std::shared_ptr<testing::ManualClock> clock = std::make_shared<testing::ManualClock>();
  std::unique_ptr<state::Container> container;
  std::shared_ptr<sipua::Call> call;

  // The engine's unregister wait defaults to 3 s; the quit test passes 60 s so only the shell's
  // own cap can end the wait.
  explicit ShellRun(std::chrono::milliseconds unregisterWait = 3000ms) {
    SipServiceDeps deps = testing::fakeEngineDeps(agents, clock);
    deps.unregisterWait = unregisterWait;
    // Every dependency of the shell and the line engine is faked: desktop, engine agents, clock
    // and session.
    container = std::make_unique<state::Container>(QList<state::Override>{
        desktop.override(), sipServiceDepsProvider.overrideWith([deps](state::Ref &) { return deps; }),
        clockProvider.overrideWithValue(std::shared_ptr<Clock>(clock)),
        sessionProvider.overrideWith([] { return std::make_unique<SettableSession>(); })});
    // Reading the mode first sets the shell up before the line connects.
    container->read(desktopModeProvider);
    // Connects one account and aborts the run if the line does not start, then marks it
    // registered.
    auto task = sip()->connect({testing::account(1, QStringLiteral("1001"))});
    if (testing::finish(task)) qFatal("the line did not start");
    agents.last()->registration(sipua::RegistrationState::Registered);
    turn();
    // Set-up operations are dropped so each test sees only its own window operations.
    window().ops.clear();
  }
  // The container goes first, while the call, clock, agents and fake desktop it uses still exist.
  ~ShellRun() { container.reset(); }

  SipService *sip() { return container->read(sipServiceProvider); }
  DesktopShell &shell() { return container->notifier(desktopModeProvider); }
  DesktopMode mode() { return container->read(desktopModeProvider); }
  FakeWindowManager &window() { return desktop.window; }
  void turn() {
    // Runs pending asynchronous work, then flushes the container so the shell sees the change.
    testing::settle();
    container->flush();
  }
  void ring() {
    // An incoming call c1 from 1003 on the latest agent.
    call = agents.last()->incoming(QStringLiteral("c1"), QStringLiteral("1003"));
    turn();
  }
  void dial() {
    // The call goes through the service; the local CallInitiation event then puts it in the list
    // as dialing.
    sip()->call(QStringLiteral("1003"));
    call = agents.last()->lastCall;
    agents.last()->callEvent(call, sipua::CallState::CallInitiation, sipua::Originator::Local);
    turn();
  }
  // The far end hangs up and the ended call leaves the list.
  void end() {
    agents.last()->callEvent(call, sipua::CallState::Ended, sipua::Originator::Remote,
                             {std::nullopt, std::nullopt, QStringLiteral("Terminated")});
    // An ended call stays listed until endedRemoval passes; the clock jump removes it, and only
    // then does the shell leave the banner.
    clock->advance(SipService::endedRemoval);
    turn();
  }
  void inBackground() { window().loseFocus(); }
  qsizetype indexOf(const QString &op) const { return desktop.window.ops.indexOf(op); }
};

}  // namespace

class DesktopShellTest : public QObject {
  Q_OBJECT

 private slots:
  // Fixes the icon paths the tray tests expect under /assets.
  void initTestCase() { platform::setAssetsRoot(QStringLiteral("/assets")); }

  void setUpPreventsCloseAndShowsTheTray() {
    ShellRun run;
    QVERIFY(run.window().preventClose);
    QCOMPARE(run.desktop.tray.toolTip, QStringLiteral("Tavu"));
    QVERIFY(run.desktop.tray.shown);
    // Header, state, two separators, show and quit.
    QCOMPARE(run.desktop.tray.menu.size(), 6);
    QCOMPARE(run.mode(), DesktopMode::Full);
  }

  void closingHidesToTheTrayWithoutATaskbarButton() {
    ShellRun run;
    run.window().close();
    QVERIFY(!run.window().visible);
    QVERIFY(run.window().skipTaskbar);
    QVERIFY(run.shell().hiddenToTray());
    QVERIFY(!run.window().destroyed);
    QCOMPARE(run.mode(), DesktopMode::Full);
  }

  // Without a tray, closing quits; quitting waits on the lines, so a turn is needed before the
  // window is destroyed.
  void closingWithoutATrayQuits() {
    ShellRun run;
    run.desktop.tray.available = false;
    run.window().close();
    run.turn();
    QVERIFY(run.window().destroyed);
    QVERIFY(run.desktop.tray.removed);
  }

  // Closed to the tray, a call rings: the banner, without focus; the call ends: back to the tray,
  // with the bounds and limits given back before the window is hidden.
  void closedToTrayRoundTrip() {
    ShellRun run;
    run.shell().hideToTray();
    run.window().ops.clear();
    // Hidden to the tray, a ringing call enters the banner without asking the window.
    run.ring();
    QCOMPARE(run.mode(), DesktopMode::IncomingBanner);
    QCOMPARE(run.window().geometry, kBanner);
    QCOMPARE(run.window().minimumSize, QSize(380, 74));
    QCOMPARE(run.window().maximumSize, QSize(380, 74));
    QVERIFY(!run.window().resizable);
    QVERIFY(run.window().alwaysOnTop);
    QVERIFY(!run.window().windowButtonsVisible);
    QVERIFY(run.window().skipTaskbar);
    QVERIFY(run.window().visible);
    // Shown without activation: no focus operation and no focus.
    QVERIFY(run.window().ops.contains(QStringLiteral("showInactive")));
    QVERIFY(!run.window().ops.contains(QStringLiteral("focus")));
    QVERIFY(!run.window().focusedState);
    // The full bounds are kept to give back on exit.
    QCOMPARE(run.shell().savedBounds(), std::optional<QRect>(kFullBounds));

    // Operations are cleared so the order checks below cover only the exit.
    run.window().ops.clear();
    run.end();
    QCOMPARE(run.mode(), DesktopMode::Full);
    QVERIFY(!run.window().visible);
    QVERIFY(run.window().skipTaskbar);
    QVERIFY(run.shell().hiddenToTray());
    QVERIFY(!run.window().alwaysOnTop);
    QVERIFY(run.window().windowButtonsVisible);
    // The full window's size limits come back: 360 x 600 up to 10000 x 10000.
    QCOMPARE(run.window().minimumSize, QSize(360, 600));
    QCOMPARE(run.window().maximumSize, QSize(10000, 10000));
    QCOMPARE(run.window().geometry, kFullBounds);
    // Hidden first, then sized: a size asked while the window is being unmapped can be lost.
    QVERIFY(run.indexOf(QStringLiteral("hide")) >= 0);
    QVERIFY(run.indexOf(QStringLiteral("hide")) < run.indexOf(boundsOp(kFullBounds)));
    QVERIFY(run.indexOf(QStringLiteral("hide")) < run.indexOf(QStringLiteral("setMinimumSize 360x600")));
  }

  // Minimised during a call: the banner, restored from the minimised state; the call ends: the
  // window has its bounds back before it is minimised again.
  void minimisedDuringACallRoundTrip() {
    ShellRun run;
    run.ring();
    // A visible, focused window gets no banner for a ringing call.
    QCOMPARE(run.mode(), DesktopMode::Full);  // the window is visible and focused
    // Minimising while the call still rings re-checks the window and enters the banner.
    run.window().minimize();
    QCOMPARE(run.mode(), DesktopMode::IncomingBanner);
    QVERIFY(!run.window().minimizedState);
    QVERIFY(!run.window().skipTaskbar);  // a window that was not hidden keeps its taskbar button
    // Restored before shown, so the banner is not shown minimised.
    QVERIFY(run.indexOf(QStringLiteral("restore")) < run.indexOf(QStringLiteral("showInactive")));

    run.window().ops.clear();
    run.end();
    QCOMPARE(run.mode(), DesktopMode::Full);
    QVERIFY(run.window().minimizedState);
    QCOMPARE(run.window().geometry, kFullBounds);
    // Bounds and limits come back before the window is minimised again.
    QVERIFY(run.indexOf(boundsOp(kFullBounds)) < run.indexOf(QStringLiteral("minimize")));
    QVERIFY(run.indexOf(QStringLiteral("setMaximumSize 10000x10000")) < run.indexOf(QStringLiteral("minimize")));
  }

  // The banner comes only for a window in the background, in both directions.
  void callsWithTheWindowInSight_data() {
    QTest::addColumn<bool>("incoming");
    QTest::addColumn<bool>("focused");
    QTest::addColumn<bool>("banner");
    QTest::newRow("ring, focused") << true << true << false;
    QTest::newRow("ring, in the background") << true << false << true;
    QTest::newRow("dial, focused") << false << true << false;
    QTest::newRow("dial, in the background (a phone link)") << false << false << true;
  }
  void callsWithTheWindowInSight() {
    QFETCH(bool, incoming);
    QFETCH(bool, focused);
    QFETCH(bool, banner);
    ShellRun run;
    if (!focused) run.inBackground();
    incoming ? run.ring() : run.dial();
    QCOMPARE(run.mode(), banner ? DesktopMode::IncomingBanner : DesktopMode::Full);
    QCOMPARE(run.window().focusedState, focused);  // the banner never takes the focus
    // A window that was never hidden keeps its taskbar button during the banner.
    QCOMPARE(run.window().skipTaskbar, false);
    run.end();
    QCOMPARE(run.mode(), DesktopMode::Full);
    // After the call the window is back at its full bounds, visible and not minimised.
    QCOMPARE(run.window().geometry, kFullBounds);
    QVERIFY(run.window().visible);
    QVERIFY(!run.window().minimizedState);
  }

  // Only the change into ringing asks for the banner; a Progress event on the same call while in
  // the background does not.
  void secondRingingUpdateEntersNoBannerAgain() {
    ShellRun run;
    run.ring();
    QCOMPARE(run.mode(), DesktopMode::Full);
    run.inBackground();
    run.agents.last()->callEvent(run.call, sipua::CallState::Progress);
    run.turn();
    QCOMPARE(run.mode(), DesktopMode::Full);
  }

  // A maximised window in the background: the banner; "Open Tavu": bounds back, maximised again,
  // shown and focused; the call goes on in the full window.
  void openFromBannerRestoresAMaximisedWindow() {
    ShellRun run;
    run.window().maximize();
    // The maximised geometry the exit must give back before maximising again.
    run.window().geometry = QRect(0, 0, 1920, 1040);
    run.inBackground();
    run.window().ops.clear();
    run.ring();
    QCOMPARE(run.mode(), DesktopMode::IncomingBanner);
    QVERIFY(!run.window().maximizedState);
    // Unmaximised before being sized to the banner.
    QVERIFY(run.indexOf(QStringLiteral("unmaximize")) < run.indexOf(boundsOp(kBanner)));

    // Answering keeps the call going, so opening the window happens with a call in the list.
    run.sip()->answer(run.call->id());
    run.turn();
    run.window().ops.clear();
    run.shell().openFromBanner();
    QCOMPARE(run.mode(), DesktopMode::Full);
    QVERIFY(run.window().maximizedState);
    QVERIFY(run.window().visible);
    QVERIFY(run.window().focusedState);
    // The saved bounds come back before the window is maximised.
    QVERIFY(run.indexOf(boundsOp(QRect(0, 0, 1920, 1040))) < run.indexOf(QStringLiteral("maximize")));
    QVERIFY(!run.sip()->currentCalls().isEmpty());

    run.end();  // the list empties in full mode: the window stays as it is
    QVERIFY(run.window().maximizedState);
    QVERIFY(run.window().visible);
  }

  // Closed to the tray while maximised: back in the tray after the call, and maximised again
  // when shown from the tray.
  void aMaximisedWindowClosedToTheTrayComesBackMaximised() {
    ShellRun run;
    run.window().maximize();
    run.shell().hideToTray();
    run.ring();
    run.end();
    QVERIFY(!run.window().visible);
    // The window comes back hidden and unmaximised; showing it from the tray maximises it again.
    QVERIFY(!run.window().maximizedState);  // a hidden window is not maximised behind the tray
    run.desktop.tray.click(QStringLiteral("show"));
    QVERIFY(run.window().visible);
    QVERIFY(run.window().maximizedState);
    QVERIFY(!run.window().skipTaskbar);
  }

  // The strip's layout only in a strip-sized window, the full one only once the strip is left.
  void theLayoutFollowsTheWindowSize() {
    ShellRun run;
    run.inBackground();
    QList<std::pair<QString, DesktopMode>> seen;
    // Records the mode at each window operation, to check when the layout switches against when
    // the size changes.
    run.window().onOp = [&](const QString &op) { seen.append({op, run.mode()}); };
    run.ring();
    run.shell().openFromBanner();
    run.window().onOp = nullptr;
    // Gives the mode at the first operation with that name; an operation never seen ends the test.
    auto modeAt = [&](const QString &op) {
      for (const auto &[name, mode] : seen)
        if (name == op) return mode;
      qFatal("operation not seen");
    };
    // While the window is being sized to the banner the layout is still full.
    QCOMPARE(modeAt(boundsOp(kBanner)), DesktopMode::Full);
    // The banner layout is on by the time the strip is shown.
    QCOMPARE(modeAt(QStringLiteral("showInactive")), DesktopMode::IncomingBanner);
    // The full layout is back before the full bounds are set.
    QCOMPARE(modeAt(boundsOp(kFullBounds)), DesktopMode::Full);
  }

  // The call goes while the banner is being entered, or the entry fails: the banner never stays.
  void theBannerNeverStaysWithoutACall_data() {
    // failAt names a window operation the fake makes fail (empty: none); endDuringEntry ends the
    // call as the banner bounds are set; bannerAfterRing is the mode expected after the ring.
    QTest::addColumn<QString>("failAt");
    QTest::addColumn<bool>("endDuringEntry");
    QTest::addColumn<bool>("bannerAfterRing");
    QTest::newRow("call gone during the entry") << "" << true << false;
    QTest::newRow("entry fails, call goes later") << "showInactive" << false << true;
    QTest::newRow("entry fails after the call went") << "showInactive" << true << false;
  }
  void theBannerNeverStaysWithoutACall() {
    QFETCH(QString, failAt);
    QFETCH(bool, endDuringEntry);
    QFETCH(bool, bannerAfterRing);
    ShellRun run;
    run.shell().hideToTray();
    if (!failAt.isEmpty()) run.window().failing = QStringList{failAt};
    bool ended = false;
    if (endDuringEntry) {
      run.window().onOp = [&](const QString &op) {
        // `ended` lets the call end only once, since end() turns the loop and more bounds
        // operations can follow.
        if (ended || op != boundsOp(kBanner)) return;
        ended = true;
        run.end();
      };
    }
    run.ring();
    run.window().onOp = nullptr;
    run.window().failing.clear();
    // Whatever happened during the entry, the shell is no longer busy with it.
    QVERIFY(!run.shell().bannerBusy());
    QCOMPARE(run.mode(), bannerAfterRing ? DesktopMode::IncomingBanner : DesktopMode::Full);
    // A call still in the list is ended, so every row checks the exit back to the tray.
    if (!ended) run.end();
    QCOMPARE(run.mode(), DesktopMode::Full);
    QCOMPARE(run.window().geometry, kFullBounds);
    QVERIFY(!run.window().alwaysOnTop);
    QVERIFY(!run.window().visible);  // back in the tray
  }

  // Closing the banner window neither leaves the banner nor hides it.
  void closingTheBannerIsIgnored() {
    ShellRun run;
    run.shell().hideToTray();
    run.ring();
    run.window().close();
    QCOMPARE(run.mode(), DesktopMode::IncomingBanner);
    QVERIFY(run.window().visible);
  }

  void showWindowRestoresAMinimisedWindow() {
    ShellRun run;
    run.window().minimize();
    run.window().ops.clear();
    run.shell().showWindow();
    QVERIFY(!run.window().minimizedState);
    QVERIFY(run.window().visible);
    QVERIFY(run.window().focusedState);
    // The exact order: taskbar button back, restored, shown, then focused.
    QCOMPARE(run.window().ops, (QStringList{QStringLiteral("setSkipTaskbar off"), QStringLiteral("restore"),
                                            QStringLiteral("show"), QStringLiteral("focus")}));
  }

  void trayPressesAndItems() {
    ShellRun run;
    run.desktop.tray.press(Qt::LeftButton);
    run.desktop.tray.press(Qt::RightButton);
    run.desktop.tray.press(Qt::MiddleButton);
    // Two of the three button presses pop the menu up.
    QCOMPARE(run.desktop.tray.menuPopUps, 2);
    run.shell().hideToTray();
    run.desktop.tray.click(QString());  // a disabled line reports no key
    QVERIFY(!run.window().visible);
    run.desktop.tray.click(QStringLiteral("show"));
    QVERIFY(run.window().visible);
    QVERIFY(!run.shell().hiddenToTray());
    // Quitting waits on the lines, so the window is destroyed only after a turn.
    run.desktop.tray.click(QStringLiteral("quit"));
    run.turn();
    QVERIFY(run.window().destroyed);
  }

  void trayMenuFollowsTheSessionAndTheLine() {
    ShellRun run;
    // Signed out, the header is the app name; the registered line reads "Ready for calls".
    QCOMPARE(run.desktop.tray.menu[0].label, QStringLiteral("Tavu"));
    QCOMPARE(run.desktop.tray.menu[1].label, QStringLiteral("Ready for calls"));
    SipAccount account = testing::account(1, QStringLiteral("1001"));
    account.displayName = QStringLiteral("Ada Lovelace");
    // The session override made a SettableSession, so the cast reaches set().
    static_cast<SettableSession &>(run.container->notifier(sessionProvider)).set(PhoneSession{{account}, {}, {}});
    run.turn();
    QCOMPARE(run.desktop.tray.menu[0].label, QStringLiteral("Ada Lovelace · Ext. 1001"));
    // The line going unregistered turns the state to "Offline".
    run.agents.last()->registration(sipua::RegistrationState::Unregistered);
    run.turn();
    QCOMPARE(run.desktop.tray.menu[1].label, QStringLiteral("Offline"));
  }

  void trayIconFollowsTheTaskbar_data() {
    QTest::addColumn<QString>("regOutput");  // "-" when the tool cannot run
    QTest::addColumn<bool>("platformDark");
    QTest::addColumn<QString>("icon");
    const QString dark = QStringLiteral("/assets/tray/tray_dark.ico"), light = QStringLiteral("/assets/tray/tray.ico");
    // The registry's answer wins over the platform scheme, as this row's light platform shows;
    // with no tool or no value, the platform's scheme decides.
    QTest::newRow("registry 0: dark") << "    SystemUsesLightTheme    REG_DWORD    0x0" << false << dark;
    QTest::newRow("registry 1: light") << "    SystemUsesLightTheme    REG_DWORD    0x1" << true << light;
    QTest::newRow("no tool, dark platform") << "-" << true << dark;
    QTest::newRow("no tool, light platform") << "-" << false << light;
    QTest::newRow("no value, dark platform") << "ERROR: unable to find the value" << true << dark;
  }
  void trayIconFollowsTheTaskbar() {
    QFETCH(QString, regOutput);
    QFETCH(bool, platformDark);
    QFETCH(QString, icon);
    testing::FakeDesktop desktop;
    if (regOutput != u"-") desktop.regOutput = regOutput;
    desktop.colorScheme.value = platformDark ? Brightness::dark : Brightness::light;
    // A container with only the desktop: the icon needs no line engine.
    state::Container container({desktop.override()});
    container.read(desktopModeProvider);
    // Waits for the asynchronous registry query before checking the icon.
    testing::settle();
    QCOMPARE(desktop.tray.icons, QStringList{icon});
    QCOMPARE(container.notifier(desktopModeProvider).trayIconPath(), icon);
  }

  void trayIconIsSetOnlyWhenItChanges() {
    testing::FakeDesktop desktop;
    state::Container container({desktop.override()});
    container.read(desktopModeProvider);
    testing::settle();
    // The default scheme is already light, so setting light again sets no icon.
    desktop.colorScheme.set(Brightness::light);
    testing::settle();
    QCOMPARE(desktop.tray.icons.size(), 1);
    desktop.colorScheme.set(Brightness::dark);
    testing::settle();
    QCOMPARE(desktop.tray.icons, (QStringList{QStringLiteral("/assets/tray/tray.ico"), QStringLiteral("/assets/tray/tray_dark.ico")}));
  }

  // Quit: the lines are given at most 3 s, then the tray goes, prevent-close goes off and the
  // window is destroyed, in this order.
  void quitWaitsAtMostThreeSecondsForTheLines() {
    // The engine's own wait is 60 s, so the shell's 3 s cap is what ends the wait.
    ShellRun run(60s);
    // Unregistrations are held, so the lines never report down on their own.
    run.agents.holdUnregisters = true;
    SipAccount second = testing::account(2, QStringLiteral("1002"));
    auto task = run.sip()->connect({testing::account(1, QStringLiteral("1001")), second});
    QVERIFY(!testing::finish(task));
    // Every listening agent reports registered, so quit has lines to take down.
    for (auto *agent : run.agents.agents)
      if (agent && agent->listening()) agent->registration(sipua::RegistrationState::Registered);
    run.turn();
    run.window().ops.clear();
    run.shell().quit();
    run.turn();
    // One millisecond before the cap nothing is torn down.
    run.clock->advance(2999ms);
    run.turn();
    QVERIFY(!run.window().destroyed);
    QVERIFY(!run.desktop.tray.removed);
    run.clock->advance(1ms);
    run.turn();
    QVERIFY(run.desktop.tray.removed);
    QVERIFY(run.window().destroyed);
    // Only prevent-close off and destroy reach the window; the tray is removed before them.
    QCOMPARE(run.window().ops, (QStringList{QStringLiteral("setPreventClose off"), QStringLiteral("destroy")}));
  }

  void quitGoesOnOnceTheLinesAreDown() {
    ShellRun run;
    run.shell().quit();
    run.turn();
    // Unregistrations are not held here, so the line's one unregister completes and quit finishes
    // without a clock jump.
    QCOMPARE(run.agents.records.front()->unregisters, 1);
    QVERIFY(run.window().destroyed);
  }
};

}  // namespace tavu

TAVU_TEST_MAIN(tavu::DesktopShellTest)
#include "desktop_shell_test.moc"
