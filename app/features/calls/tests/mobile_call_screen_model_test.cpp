// The handheld call screen's own state over a call model made as the phone panel makes it: the
// loudspeaker (the call starts on the earpiece, a failed switch puts the flag back, leaving with
// it on goes back to the earpiece), the panels with the digits typed on the keypad, the transfer,
// and controls that do nothing until the call is active.
#include "features/calls/mobile_call_screen_model.h"
#include "tests/suites/test_suite.h"

#include "call_fixture.h"
#include "platform/speakerphone/testing/fake_speakerphone.h"

#include <QSignalSpy>
#include <QTest>

namespace tavu {

using namespace std::chrono_literals;
using Panel = MobilePanel;

class MobileCallScreenModelTest : public QObject {
  Q_OBJECT

  platform::testing::FakeSpeakerphone speakerphone;
  std::unique_ptr<testing::CallFixture> f;
  std::unique_ptr<CallViewModel> call;
  std::unique_ptr<MobileCallScreenModel> screen;

  CallInfo callIn(CallPhase phase) const {
    CallInfo info = testing::callWith1003(phase);
    if (phase == CallPhase::active) info.answeredAt = f->clock->now();
    return info;
  }
  void show(CallPhase phase) {
    call = std::make_unique<CallViewModel>(callIn(phase));
    call->attach(f->container);
    screen = std::make_unique<MobileCallScreenModel>();
    screen->setCall(call.get());
    screen->attach(f->container);
  }

 private slots:
  void init() {
    f = std::make_unique<testing::CallFixture>(
        QList<state::Override>{speakerphoneProvider.overrideWithValue<platform::Speakerphone *>(&speakerphone)});
    speakerphone.requests.clear();
    speakerphone.failNext = false;
    speakerphone.hold = false;
  }
  void cleanup() {
    screen.reset();
    call.reset();
    f.reset();
  }

  void theLoudspeakerStartsOffAndFollowsTheSwitch() {
    show(CallPhase::dialing);
    QCOMPARE(speakerphone.requests, QList<bool>{false});  // every call starts on the earpiece
    screen->pressControl(QStringLiteral("speaker"));
    QVERIFY(screen->speakerOn());
    QCOMPARE(speakerphone.requests, (QList<bool>{false, true}));

    speakerphone.failNext = true;
    screen->pressControl(QStringLiteral("speaker"));
    QTRY_VERIFY(screen->speakerOn());  // the switch failed: the flag is back
    QCOMPARE(speakerphone.requests, (QList<bool>{false, true, false}));

    screen.reset();  // leaving with the loudspeaker on goes back to the earpiece
    QCOMPARE(speakerphone.requests, (QList<bool>{false, true, false, false}));
  }

  void aSwitchThatFailsAfterTheScreenWentChangesNothing() {
    show(CallPhase::active);
    speakerphone.hold = true;
    speakerphone.failNext = true;
    screen->pressControl(QStringLiteral("speaker"));
    QVERIFY(screen->speakerOn());
    screen.reset();
    speakerphone.release();
    QCOMPARE(speakerphone.requests, (QList<bool>{false, true, false}));
  }

  void controlsWaitForTheActiveCall() {
    show(CallPhase::connecting);
    QSignalSpy mute(call.get(), &CallViewModel::muteRequested);
    screen->pressControl(QStringLiteral("mute"));
    screen->pressControl(QStringLiteral("keypad"));
    QVERIFY(mute.isEmpty());
    QCOMPARE(screen->panel(), Panel::Controls);

    call->setCall(callIn(CallPhase::active));
    screen->pressControl(QStringLiteral("mute"));
    QCOMPARE(mute.count(), 1);
    QCOMPARE(mute.first().first().toBool(), true);
  }

  void theKeypadKeepsItsDigitsAcrossOpenings() {
    show(CallPhase::active);
    QSignalSpy tones(call.get(), &CallViewModel::tonesRequested);
    screen->pressControl(QStringLiteral("keypad"));
    QCOMPARE(screen->panel(), Panel::Keypad);
    QVERIFY(screen->compact());
    screen->pressKey(QStringLiteral("1"));
    screen->pressKey(QStringLiteral("#"));
    screen->showPanel(Panel::Keypad);  // open again: back to the controls
    QCOMPARE(screen->panel(), Panel::Controls);
    screen->pressControl(QStringLiteral("keypad"));
    QCOMPARE(screen->typedDigits(), QStringLiteral("1#"));
    QCOMPARE(tones.count(), 2);
    QCOMPARE(tones.at(1).first().toString(), QStringLiteral("#"));
  }

  void aBlankTransferKeepsThePanelOpen() {
    show(CallPhase::active);
    QSignalSpy transfers(call.get(), &CallViewModel::transferRequested);
    screen->pressControl(QStringLiteral("transfer"));
    screen->transfer(QStringLiteral("   "));
    QCOMPARE(screen->panel(), Panel::Transfer);
    QVERIFY(transfers.isEmpty());
    screen->transfer(QStringLiteral(" 1004 "));
    QCOMPARE(screen->panel(), Panel::Controls);
    QCOMPARE(transfers.count(), 1);
    QCOMPARE(transfers.first().first().toString(), QStringLiteral("1004"));
  }

  void theRunningTimeMoves() {
    show(CallPhase::active);
    QCOMPARE(screen->statusLine(), QStringLiteral("0:00"));
    f->clock->advance(65s);
    QCOMPARE(screen->statusLine(), QStringLiteral("1:05"));
  }
};

}  // namespace tavu

TAVU_TEST_MAIN(tavu::MobileCallScreenModelTest)
#include "mobile_call_screen_model_test.moc"
