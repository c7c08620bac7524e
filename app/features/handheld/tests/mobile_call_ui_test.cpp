// The system call screen bridge on the line engine of fake agents and a fake system call screen:
// a call that rings in the background is raised once, answered or declined there, marked
// connected once and ended with its call; one the caller gives up leaves a missed-call notice 2 s
// later whose call-back dials the number on its line; a call that rings in the foreground rings
// in the app only; signing out ends every raised call.
#include "features/handheld/handheld_calls.h"
#include "features/handheld/mobile_call_ui.h"
#include "tests/suites/test_suite.h"

#include "core/navigation/navigation.h"
#include "phone_panel_fixture.h"
#include "platform/call_screen/testing/fake_system_call_screen.h"

#include <QTest>

#include <qcoro/qcorosignal.h>

namespace tavu {

using namespace tavu::testing;
using namespace std::chrono_literals;
using Kind = platform::CallScreenEvent::Kind;
using sipua::CallState;
using sipua::Originator;

// init clears the fake screen's logs, the foreground flag, the steps and the id counter, then
// start builds a fresh fixture. Each test drives the fake agents and reads what the fake system
// call screen recorded.
class MobileCallUiTest : public QObject {
  Q_OBJECT

  platform::testing::FakeSystemCallScreen screen;
  // The bridge reads this through inForeground when it asks, so a test can change it between
  // calls.
  bool foreground = false;
  QStringList steps;
  // Counter behind newId: ids come out as id-1, id-2 and so on in the order they are asked for.
  int ids = 0;
  std::unique_ptr<PhonePanelRun> run;
  std::unique_ptr<HandheldCalls> handheld;

  std::shared_ptr<const MobileCallUiEnv> env() {
    auto env = std::make_shared<MobileCallUiEnv>();
    env->screen = &screen;
    env->inForeground = [this] { return foreground; };
    env->steps.ring = [this](const QString &asset) { steps.append(QStringLiteral("ring ") + asset); };
    env->steps.stopRinging = [this] { steps.append(QStringLiteral("stop ringing")); };
    env->steps.clearRecents = [this] { steps.append(QStringLiteral("clear recents")); };
    // Predictable ids replace random UUIDs, so tests can compare exact ids.
    env->newId = [this] { return QStringLiteral("id-%1").arg(++ids); };
    return env;
  }
  // Alice's two lines, Sara (1003) in the directory, the bridge kept as the app entry keeps it.
  void start() {
    PhonePanelSetup setup;
    setup.session = twoLineSession();
    setup.directory = DirectoryResult{true, {{QStringLiteral("1003"), QStringLiteral("sara"), QStringLiteral("Sara Ahmadi")}}};
    setup.overrides = {mobileCallUiEnvProvider.overrideWithValue(env())};
    run = std::make_unique<PhonePanelRun>(setup.session->accounts, setup);
    // The bridge lives as long as handheld, and flush lets the container settle before the first
    // call rings.
    handheld = std::make_unique<HandheldCalls>(*run->container);
    run->container->flush();
  }
  FakeUserAgent *line(int index) const { return run->agents.agent(index); }
  void advance(std::chrono::milliseconds by) {
    run->clock->advance(by);
    // Work due after the fixture clock moves is run before the test checks.
    QCoreApplication::processEvents();
  }

 private slots:
  void init() {
    screen.incoming.clear();
    screen.missed.clear();
    screen.connected.clear();
    screen.ended.clear();
    foreground = false;
    steps.clear();
    ids = 0;
    start();
  }
  void cleanup() {
    handheld.reset();
    run.reset();
  }

  void aCallAnsweredOnTheSystemScreenIsAnsweredAndMarkedConnectedOnce() {
    auto call = line(1)->incoming(QStringLiteral("in-1"), QStringLiteral("1003"), QStringLiteral("Sara"));
    QTRY_COMPARE(screen.incoming.size(), 1);
    const platform::CallScreenRequest shown = screen.incoming.first();
    QCOMPARE(shown.id, QStringLiteral("id-1"));
    QCOMPARE(shown.callerName, QStringLiteral("Sara Ahmadi"));
    // A colleague's extension, the name SIP gave when it is another, the line the call came in on.
    QCOMPARE(shown.handle, QStringLiteral("Ext. 1003 · Sara · 1002"));
    // The request asks the system screen to ring for 60000 ms, which is 60 s.
    QCOMPARE(shown.ringTimeoutMs, 60000);
    QCOMPARE(shown.android.ringtone, QStringLiteral("tavu_ringtone"));

    // Accepting on the system screen answers the SIP call with audio.
    screen.press(Kind::accepted, shown.id);
    QCOMPARE(call->ops, QStringList{QStringLiteral("answer audio")});
    line(1)->callEvent(call, CallState::Confirmed);
    QTRY_COMPARE(screen.connected, QStringList{shown.id});
    // A later change on the same call, here muting, must not mark it connected a second time.
    run->service()->setMuted(QStringLiteral("in-1"), true);
    QCoreApplication::processEvents();
    QCOMPARE(screen.connected, QStringList{shown.id});  // once
    QCOMPARE(screen.incoming.size(), 1);

    run->end(line(1), call);
    QTRY_COMPARE(screen.ended, QStringList{shown.id});
    // Three seconds passes the 2 s delay of a missed notice, so an empty list means none is
    // coming.
    advance(3s);
    QVERIFY(screen.missed.isEmpty());  // answered: no missed call
  }

  void aCallDeclinedOnTheSystemScreenIsRefusedAndLeavesNoNotice() {
    auto call = line(0)->incoming(QStringLiteral("in-2"), QStringLiteral("09121234567"));
    QTRY_COMPARE(screen.incoming.size(), 1);
    QCOMPARE(screen.incoming.first().callerName, QStringLiteral("09121234567"));
    QCOMPARE(screen.incoming.first().handle, QStringLiteral("09121234567 · Office"));
    screen.press(Kind::declined, screen.incoming.first().id);
    // Declining refuses the call with SIP code 486, Busy Here.
    QCOMPARE(call->ops, QStringList{QStringLiteral("hangup 486")});
    // The call ends on the local side, which leaves no missed notice.
    line(0)->callEvent(call, CallState::Ended, Originator::Local, {std::nullopt, std::nullopt, QStringLiteral("Busy Here")});
    advance(3s);
    QVERIFY(screen.missed.isEmpty());
    QVERIFY(screen.connected.isEmpty());
  }

  void aCallTheCallerGivesUpLeavesANoticeThatCallsBackOnItsLine() {
    auto call = line(1)->incoming(QStringLiteral("in-3"), QStringLiteral("1003"));
    QTRY_COMPARE(screen.incoming.size(), 1);
    line(1)->callEvent(call, CallState::Ended, Originator::Remote, {std::nullopt, std::nullopt, QStringLiteral("Canceled")});
    QTRY_COMPARE(screen.ended, QStringList{QStringLiteral("id-1")});
    // 1900 ms falls short of the 2 s delay, and the next 200 ms passes it.
    advance(1900ms);
    QVERIFY(screen.missed.isEmpty());
    advance(200ms);
    QTRY_COMPARE(screen.missed.size(), 1);
    const platform::CallScreenRequest notice = screen.missed.first();
    // Built as missedNoticeId would build it: line id 2, number 1003, and id-2, the next generated
    // id, as the unique part.
    QCOMPARE(notice.id, QStringLiteral("missed:2:1003:id-2"));
    QCOMPARE(notice.callerName, QStringLiteral("Sara Ahmadi"));
    QCOMPARE(notice.handle, QStringLiteral("Missed call · 1003 · 1002"));
    QVERIFY(notice.callBackButton);

    screen.press(Kind::callBack, notice.id);
    QCOMPARE(run->agents.records.at(1)->callTargets, QStringList{QStringLiteral("sip:1003@pbx.example.test")});
    QVERIFY(run->agents.records.at(0)->callTargets.isEmpty());
  }

  void aCallRingingInTheForegroundStaysInTheApp() {
    foreground = true;
    auto call = line(0)->incoming(QStringLiteral("in-4"), QStringLiteral("1003"));
    // In the foreground the app rings itself with the ringtone asset, and the system screen gets
    // nothing.
    QTRY_COMPARE(steps, QStringList{QStringLiteral("ring tavu_ringtone")});
    line(0)->callEvent(call, CallState::Ended, Originator::Remote, {std::nullopt, std::nullopt, QStringLiteral("Canceled")});
    QTRY_COMPARE(steps, (QStringList{QStringLiteral("ring tavu_ringtone"), QStringLiteral("stop ringing")}));
    advance(3s);
    QVERIFY(screen.incoming.isEmpty());
    QVERIFY(screen.missed.isEmpty());
  }

  void theCallHistoryInTheForegroundClearsTheSystemsRecents() {
    foreground = true;
    // Switching away and back makes Recents a new section value, and only then does the bridge get
    // a chance to clear recents.
    run->container->notifier(sectionProvider).set(AppSection::Contacts);
    run->container->notifier(sectionProvider).set(AppSection::Recents);
    QCOMPARE(steps, QStringList{QStringLiteral("clear recents")});
    foreground = false;
    // The same switch in the background leaves the step list unchanged.
    run->container->notifier(sectionProvider).set(AppSection::Contacts);
    run->container->notifier(sectionProvider).set(AppSection::Recents);
    QCOMPARE(steps, QStringList{QStringLiteral("clear recents")});
  }

  void signingOutEndsEveryRaisedCall() {
    auto call = line(0)->incoming(QStringLiteral("in-5"), QStringLiteral("1003"));
    QTRY_COMPARE(screen.incoming.size(), 1);
    // Setting the session to no session is signing out, and flush lets the bridge react at once.
    run->container->notifier(sessionProvider).setState(state::AsyncValue<std::optional<PhoneSession>>::data(std::nullopt));
    run->container->flush();
    QCOMPARE(screen.ended, QStringList{QStringLiteral("id-1")});
    screen.press(Kind::accepted, QStringLiteral("id-1"));
    // A press on the system screen after signing out reaches no call.
    QVERIFY(call->ops.isEmpty());  // the bridge is gone
    line(0)->callEvent(call, CallState::Ended, Originator::Remote, {std::nullopt, std::nullopt, QStringLiteral("Canceled")});
    advance(3s);
    QVERIFY(screen.missed.isEmpty());
  }

  // The caller gives up while the directory is still on its way: the call is not raised at all.
  void aCallThatStopsRingingBeforeItIsRaisedNeverShows() {
    // The default fixture is torn down so it can be rebuilt with a directory that waits.
    handheld.reset();
    run.reset();
    PhonePanelSetup setup;
    setup.session = twoLineSession();
    Gate directory;
    setup.overrides = {mobileCallUiEnvProvider.overrideWithValue(env()),
                       directoryProvider.overrideWith([&directory](state::Ref &) -> QCoro::Task<DirectoryResult> {
                         co_await qCoro(&directory, &Gate::released);
                         co_return DirectoryResult{};
                       })};
    run = std::make_unique<PhonePanelRun>(setup.session->accounts, setup);
    handheld = std::make_unique<HandheldCalls>(*run->container);
    auto call = line(0)->incoming(QStringLiteral("in-6"), QStringLiteral("1003"));
    QCoreApplication::processEvents();
    line(0)->callEvent(call, CallState::Ended, Originator::Remote, {std::nullopt, std::nullopt, QStringLiteral("Canceled")});
    QCoreApplication::processEvents();
    // The id was taken when the call rang, so id-1 is reported ended even though the call was
    // never raised.
    QCOMPARE(screen.ended, QStringList{QStringLiteral("id-1")});
    advance(2s);  // the directory's wait is over
    QVERIFY(screen.incoming.isEmpty());
    // The gate is released before it leaves scope, because the suspended directory override holds
    // it by reference.
    directory.release();
    handheld.reset();
    run.reset();
  }
};

}  // namespace tavu

TAVU_TEST_MAIN(tavu::MobileCallUiTest)
#include "mobile_call_ui_test.moc"
