// The handheld call screen's rules by the call's phase: which controls are usable and selected,
// which lower part shows for each panel, and the status line.
#include "features/calls/mobile_call_rules.h"
#include "tests/suites/test_suite.h"

#include "call_fixture.h"

#include <QTest>

namespace tavu {

namespace {

// Wraps the fixture's call with 1003, making it outgoing unless a direction is given.
CallInfo callIn(CallPhase phase, CallDirection direction = CallDirection::outgoing) {
  return testing::callWith1003(phase, direction);
}

// The keys of the usable and of the selected controls, in order.
QStringList keys(const QList<MobileControl> &controls, bool MobileControl::*flag) {
  QStringList out;
  for (const MobileControl &c : controls)
    if (c.*flag) out << c.key;
  return out;
}

// A fixed "now" makes running times exact. A call answered 75 seconds before it shows 1:15.
const QDateTime kNow = QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);

}  // namespace

class MobileCallRulesTest : public QObject {
  Q_OBJECT

 private slots:
  // Before the call is active, only the speaker is usable. Which controls are selected follows the
  // call's muted and held flags plus the separate speaker argument.
  void controlsFollowThePhase_data() {
    QTest::addColumn<CallInfo>("call");
    QTest::addColumn<bool>("speaker");
    QTest::addColumn<QStringList>("usable");
    QTest::addColumn<QStringList>("selected");
    // The order of this list is also the order in which the controls are expected to come out.
    const QStringList all{"mute", "keypad", "speaker", "hold", "transfer"};
    CallInfo mutedHeld = callIn(CallPhase::active);
    mutedHeld.muted = true;
    mutedHeld.held = true;
    QTest::newRow("calling") << callIn(CallPhase::dialing) << false << QStringList{"speaker"} << QStringList{};
    QTest::newRow("ringing out, speaker on") << callIn(CallPhase::ringing) << true << QStringList{"speaker"}
                                            << QStringList{"speaker"};
    QTest::newRow("answered, connecting") << callIn(CallPhase::connecting, CallDirection::incoming) << false
                                          << QStringList{"speaker"} << QStringList{};
    QTest::newRow("active") << callIn(CallPhase::active) << false << all << QStringList{};
    // Mute and hold are selected from the call's own flags, and speaker is selected from the
    // argument.
    QTest::newRow("muted and held") << mutedHeld << true << all << QStringList{"mute", "speaker", "hold"};
  }
  void controlsFollowThePhase() {
    QFETCH(CallInfo, call);
    QFETCH(bool, speaker);
    QFETCH(QStringList, usable);
    QFETCH(QStringList, selected);
    const QList<MobileControl> controls = mobileControls(call, speaker);
    QCOMPARE(keys(controls, &MobileControl::enabled), usable);
    QCOMPARE(keys(controls, &MobileControl::selected), selected);
    // The first control is expected to be mute, and its icon follows the call's muted flag.
    QCOMPARE(controls.first().icon, call.muted ? QStringLiteral("mic-off") : QStringLiteral("mic"));
  }

  // An incoming ringing call shows answer and decline whichever panel is open. An ended call shows
  // nothing, even with the keypad panel open.
  void theLowerPartFollowsThePhaseAndPanel_data() {
    QTest::addColumn<CallInfo>("call");
    QTest::addColumn<MobilePanel>("panel");
    QTest::addColumn<MobileLowerPart>("lower");
    QTest::newRow("incoming, ringing") << callIn(CallPhase::ringing, CallDirection::incoming) << MobilePanel::Keypad
                                       << MobileLowerPart::AnswerDecline;
    // An outgoing ringing call shows the controls, not answer and decline.
    QTest::newRow("outgoing, ringing") << callIn(CallPhase::ringing) << MobilePanel::Controls << MobileLowerPart::Controls;
    QTest::newRow("keypad open") << callIn(CallPhase::active) << MobilePanel::Keypad << MobileLowerPart::Keypad;
    QTest::newRow("transfer open") << callIn(CallPhase::active) << MobilePanel::Transfer << MobileLowerPart::Transfer;
    QTest::newRow("ended") << callIn(CallPhase::ended) << MobilePanel::Keypad << MobileLowerPart::Nothing;
  }
  void theLowerPartFollowsThePhaseAndPanel() {
    QFETCH(CallInfo, call);
    QFETCH(MobilePanel, panel);
    QFETCH(MobileLowerPart, lower);
    QCOMPARE(mobileLowerPart(call, panel), lower);
  }

  void theStatusLine_data() {
    QTest::addColumn<CallInfo>("call");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("status");
    CallInfo active = callIn(CallPhase::active);
    // Seventy-five seconds is 60 + 15, so the running time reads 1:15.
    active.answeredAt = kNow.addSecs(-75);
    CallInfo held = active;
    held.held = true;
    CallInfo busy = callIn(CallPhase::ended);
    // Once the call has ended, its end reason becomes the whole status.
    busy.endReason = QStringLiteral("Busy");
    QTest::newRow("calling") << callIn(CallPhase::dialing) << QString() << QStringLiteral("Calling…");
    QTest::newRow("incoming") << callIn(CallPhase::ringing, CallDirection::incoming) << QString()
                              << QStringLiteral("Incoming call");
    QTest::newRow("ringing, with its line") << callIn(CallPhase::ringing) << QStringLiteral("Office")
                                            << QStringLiteral("Ringing… · Office");
    QTest::newRow("connecting") << callIn(CallPhase::connecting) << QString() << QStringLiteral("Connecting…");
    // An active call with no answer time yet shows 0:00.
    QTest::newRow("active, not answered yet") << callIn(CallPhase::active) << QString() << QStringLiteral("0:00");
    QTest::newRow("active") << active << QString() << QStringLiteral("1:15");
    // The held form is "On hold", two blanks, the running time, then " · " and the line label.
    QTest::newRow("held: two blanks") << held << QStringLiteral("Office") << QStringLiteral("On hold  1:15 · Office");
    // An ended call leaves out the line label even when one is given.
    QTest::newRow("ended: no line") << busy << QStringLiteral("Office") << QStringLiteral("Busy");
  }
  void theStatusLine() {
    QFETCH(CallInfo, call);
    QFETCH(QString, label);
    QFETCH(QString, status);
    // The clock is passed in so that the running time is computed against kNow.
    QCOMPARE(mobileCallStatus(call, label, kNow), status);
  }
};

}  // namespace tavu

TAVU_TEST_MAIN(tavu::MobileCallRulesTest)
#include "mobile_call_rules_test.moc"
