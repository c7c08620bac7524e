// The call banner's view-model on an engine of fake agents and one manual clock: for calls in each
// phase, direction and line set-up, the name (a colleague's from the directory), the number under
// it, the status line (the line's label only with two lines and not once ended; the short end
// text), the ringing colour, which controls show and which are enabled; the running time counts
// from "0:00" once a second, on hold too; an ended call is dismissed at once.
#include "features/shell/incoming_banner_model.h"
#include "tests/suites/test_suite.h"

#include "phone_panel_fixture.h"

#include <QTest>

namespace tavu {

using namespace std::chrono_literals;
using namespace tavu::testing;
using sipua::CallState;
using Controls = CallViewModel::Controls;

namespace {

PhoneSession oneLineSession() {
  PhoneSession session = twoLineSession();
  session.accounts.removeLast();
  session.profile->lines.removeLast();
  return session;
}

}  // namespace

// Each test builds its own run and banner through start, and cleanup tears them down, so no state
// carries from one row or test to the next.
class IncomingBannerModelTest : public QObject {
  Q_OBJECT

  std::unique_ptr<PhonePanelRun> run;
  // Attached to the run's container in start; it has no call model until a call reaches it.
  std::unique_ptr<IncomingBannerModel> banner;
  // The call most recently driven through a fake agent, kept so that end can send its Ended event.
  std::shared_ptr<sipua::Call> call;

  // The directory lists only extension 1003 as Sara Ahmadi, so rows calling 1003 show her name,
  // while the mobile number finds no colleague and stands as its own name.
  void start(bool twoLines) {
    PhonePanelSetup setup;
    setup.session = twoLines ? twoLineSession() : oneLineSession();
    setup.directory = DirectoryResult{true, {{QStringLiteral("1003"), QStringLiteral("sara"), QStringLiteral("Sara Ahmadi")}}};
    run = std::make_unique<PhonePanelRun>(setup.session->accounts, setup);
    banner = std::make_unique<IncomingBannerModel>();
    banner->attach(*run->container);
  }
  FakeUserAgent *agent(int line) const { return run->agents.agent(std::size_t(line - 1)); }

  // A call from or to `number` on `line`, taken through the engine into `phase`, as the banner
  // shows it (the call list arrives through the event loop).
  void reach(CallDirection direction, CallPhase phase, const QString &number, int line = 1) {
    drive(agent(line), direction, phase, number, line);
    QTRY_VERIFY(banner->callModel());
    // Waiting for the phase as well as the model matters because the model can appear while the
    // call is still in an earlier phase, such as an outgoing call that is still dialing.
    QTRY_COMPARE(banner->callModel()->call().phase, phase);
  }
  // Sends only the events needed to reach the phase. An outgoing active call gets CallInitiation,
  // Progress, Accepted and then Confirmed. An incoming one arrives ringing, becomes connecting
  // when the service answers it, and becomes active on Confirmed.
  void drive(FakeUserAgent *ua, CallDirection direction, CallPhase phase, const QString &number, int line) {
    if (direction == CallDirection::incoming) {
      call = ua->incoming(QStringLiteral("in-1"), number);
    } else {
      // A failing QVERIFY returns from drive only; the test is already marked failed, and reach
      // then times out.
      QVERIFY(run->service()->call(number, line));
      call = ua->lastCall;
      ua->callEvent(call, CallState::CallInitiation, sipua::Originator::Local);
    }
    // An incoming call is already ringing when the agent reports it, so no Progress event is sent
    // for it.
    if (phase == CallPhase::dialing || (phase == CallPhase::ringing && direction == CallDirection::incoming)) return;
    if (direction == CallDirection::outgoing) ua->callEvent(call, CallState::Progress);
    if (phase == CallPhase::ringing) return;
    if (direction == CallDirection::outgoing) ua->callEvent(call, CallState::Accepted);
    else run->service()->answer(call->id());
    if (phase == CallPhase::connecting) return;
    ua->callEvent(call, CallState::Confirmed);
  }
  // The far end ends the call, with the cause carried as the third field of the end details; the
  // wait returns once the banner reports the call ended.
  void end(int line, const QString &cause) {
    agent(line)->callEvent(call, CallState::Ended, sipua::Originator::Remote, {std::nullopt, std::nullopt, cause});
    QTRY_VERIFY(banner->ended());
  }

 private slots:
  // The banner goes first, so it never outlives the container it was attached to.
  void cleanup() {
    banner.reset();
    call.reset();
    run.reset();
  }

  // Each row reaches a phase and, when endCause is not empty, then ends the call with that cause;
  // the remaining columns are what the banner should show afterwards.
  void showsTheCall_data() {
    QTest::addColumn<CallDirection>("direction");
    QTest::addColumn<CallPhase>("phase");
    QTest::addColumn<bool>("twoLines");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("endCause");  // empty: not ended
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("numberShown");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("ringing");
    QTest::addColumn<Controls>("controls");
    QTest::addColumn<bool>("togglesEnabled");  // Mute and Hold
    QTest::addColumn<bool>("openAndHangUp");   // Open Tavu and Hang up
    const auto in = CallDirection::incoming, out = CallDirection::outgoing;
    const QString sara = QStringLiteral("1003"), mobile = QStringLiteral("09121234567");
    QTest::newRow("a colleague rings in: the name, the extension under it, amber")
        << in << CallPhase::ringing << false << 1 << sara << "" << "Sara Ahmadi" << true << "Incoming call" << true
        << Controls::AnswerDecline << false << true;
    // On two lines the status carries the line's label, here 1002 for the second line, and a
    // number with no colleague is shown as the name with no number under it.
    QTest::newRow("a number no colleague has rings in on the second of two lines")
        << in << CallPhase::ringing << true << 2 << mobile << "" << mobile << false << "Incoming call · 1002" << true
        << Controls::AnswerDecline << false << true;
    QTest::newRow("dialing") << out << CallPhase::dialing << false << 1 << sara << "" << "Sara Ahmadi" << true
                             << "Calling…" << false << Controls::InCall << false << true;
    QTest::newRow("ringing out, one line: no line label")
        << out << CallPhase::ringing << false << 1 << sara << "" << "Sara Ahmadi" << true << "Ringing…" << false
        << Controls::InCall << false << true;
    QTest::newRow("ringing out, two lines: the line's label")
        << out << CallPhase::ringing << true << 1 << sara << "" << "Sara Ahmadi" << true << "Ringing… · Office"
        << false << Controls::InCall << false << true;
    QTest::newRow("connecting: Mute and Hold wait") << in << CallPhase::connecting << false << 1 << mobile << ""
                                                    << mobile << false << "Connecting…" << false << Controls::InCall
                                                    << false << true;
    QTest::newRow("active from 0:00") << in << CallPhase::active << true << 1 << sara << "" << "Sara Ahmadi" << true
                                      << "0:00 · Office" << false << Controls::InCall << true << true;
    // Ended from active on two lines: the status is the cause itself with no line label, and no
    // control stays enabled.
    QTest::newRow("ended busy: the short end text, no line label, nothing enabled")
        << out << CallPhase::active << true << 1 << sara << "Busy" << "Sara Ahmadi" << true << "Busy" << false
        << Controls::NoControls << false << false;
    // Terminated and Canceled both read "Call ended", while Busy keeps its own text in the row
    // above.
    QTest::newRow("ended by the far end") << in << CallPhase::active << false << 1 << mobile << "Terminated"
                                          << mobile << false << "Call ended" << false << Controls::NoControls
                                          << false << false;
    QTest::newRow("a ringing call the caller gave up") << in << CallPhase::ringing << false << 1 << sara
                                                       << "Canceled" << "Sara Ahmadi" << true << "Call ended"
                                                       << false << Controls::NoControls << false << false;
  }
  // The banner must be empty before the call, so every value checked afterwards comes from this
  // call alone.
  void showsTheCall() {
    QFETCH(CallDirection, direction);
    QFETCH(CallPhase, phase);
    QFETCH(bool, twoLines);
    QFETCH(int, line);
    QFETCH(QString, number);
    QFETCH(QString, endCause);
    start(twoLines);
    QVERIFY(!banner->inCall());
    QVERIFY(!banner->callModel());
    reach(direction, phase, number, line);
    if (!endCause.isEmpty()) end(line, endCause);
    QFETCH(QString, name);
    QFETCH(bool, numberShown);
    QFETCH(QString, status);
    QFETCH(bool, ringing);
    QFETCH(Controls, controls);
    QFETCH(bool, togglesEnabled);
    QFETCH(bool, openAndHangUp);
    CallViewModel *model = banner->callModel();
    QVERIFY(model);
    QTRY_COMPARE(model->name(), name);  // the directory arrives on its own
    QCOMPARE(model->remoteNumber(), number);
    QCOMPARE(model->numberShown(), numberShown);
    QCOMPARE(model->statusLine(), status);
    QCOMPARE(banner->ringing(), ringing);
    QCOMPARE(model->controls(), controls);
    QCOMPARE(model->togglesEnabled(), togglesEnabled);
    QCOMPARE(banner->openEnabled(), openAndHangUp);
    QCOMPARE(model->hangupEnabled(), openAndHangUp);
    QCOMPARE(banner->ended(), !endCause.isEmpty());
  }

  // The manual clock moves only when advanced. Two 1-second steps give 0:00, 0:01 and 0:02;
  // holding keeps 0:02 with an "On hold" prefix, and a further second gives 0:03, so the count
  // does not stop on hold.
  void theRunningTimeCountsFromZeroOnceASecond() {
    start(false);
    reach(CallDirection::incoming, CallPhase::active, QStringLiteral("1003"));
    CallViewModel *model = banner->callModel();
    QStringList seen{model->statusLine()};
    for (int i = 0; i < 2; ++i) {
      run->clock->advance(1s);
      seen << model->statusLine();
    }
    // Hold goes through the model and reaches the call asynchronously, so held is awaited before
    // the status is read.
    model->toggleHold();
    QTRY_VERIFY(model->held());
    seen << model->statusLine();
    run->clock->advance(1s);
    seen << model->statusLine();
    QCOMPARE(seen, (QStringList{QStringLiteral("0:00"), QStringLiteral("0:01"), QStringLiteral("0:02"),
                                QStringLiteral("On hold · 0:02"), QStringLiteral("On hold · 0:03")}));
    QCOMPARE(model->holdLabel(), QStringLiteral("Resume"));
  }

  // Dismissing a call that is still active changes nothing. Once the call has ended, the same
  // dismiss clears the banner, disables Open and leaves the service with no calls.
  void anEndedCallIsDismissedAtOnce() {
    start(false);
    reach(CallDirection::incoming, CallPhase::active, QStringLiteral("1003"));
    banner->dismiss();  // not ended yet: nothing
    QVERIFY(banner->inCall());
    end(1, QStringLiteral("Terminated"));
    banner->dismiss();
    QTRY_VERIFY(!banner->inCall());
    QVERIFY(!banner->callModel());
    QVERIFY(!banner->openEnabled());
    QVERIFY(run->service()->currentCalls().isEmpty());
  }
};

}  // namespace tavu

TAVU_TEST_GUILESS_MAIN(tavu::IncomingBannerModelTest)
#include "incoming_banner_model_test.moc"
