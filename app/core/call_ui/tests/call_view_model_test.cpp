// The call screen's model on a manual clock: the status line by phase, hold, line label and end
// reason (the running time ticking once a second from the answered-at time), the controls and
// their enabling by phase, the trays and the tones, the transfer, the digits of the tones shown,
// and every end reason the line engine gives shown in Persian.
#include "core/call_ui/call_view_model.h"
#include "tests/suites/test_suite.h"

#include "call_fixture.h"
#include "core/l10n/language.h"
#include "core/l10n/translation.h"
#include "platform/sipua/cause_names.h"

#include <QSignalSpy>
#include <QTest>

namespace tavu {

using namespace std::chrono_literals;
using Controls = CallViewModel::Controls;
using Tray = CallViewModel::Tray;

// Each test slot gets a fresh fixture from init. Cleanup sets the process-wide language, digits
// and keypad setting back to English, all digits and keypad Latin off, so a test that switches to
// Persian cannot leak into the rows that follow.
class CallViewModelTest : public QObject {
  Q_OBJECT

  std::unique_ptr<testing::CallFixture> f;

  // Every call built here has id c1 and remote number 1003, and is outgoing unless a direction is
  // given.
  static CallInfo call(CallPhase phase, CallDirection direction = CallDirection::outgoing) {
    return testing::callWith1003(phase, direction);
  }
  // The model is attached to the fixture's container, whose clock is the ManualClock the tests
  // advance by hand, so elapsed times only move when a test moves them.
  std::unique_ptr<CallViewModel> model(const CallInfo &info) {
    auto vm = std::make_unique<CallViewModel>(info);
    vm->attach(f->container);
    return vm;
  }
  // All three settings are set before changed is emitted once, so listeners see the finished
  // combination. That emit is what tonesShownByDigitMode waits for on the model's changed signal.
  static void setDisplay(AppLanguage language, DigitsMode digits, bool keypadLatin) {
    setCurrentLanguage(language);
    setCurrentDigits(digits);
    setCurrentKeypadLatin(keypadLatin);
    emit displayLanguageSignals().changed();
  }

 private slots:
  // A new fixture per test and per data row gives a clock that has not been advanced and a cue
  // journal that is empty.
  void init() { f = std::make_unique<testing::CallFixture>(); }
  void cleanup() {
    f.reset();
    // Emits changed too, so anything still listening redraws in English.
    setDisplay(AppLanguage::en, DigitsMode::all, false);
  }

  // An answeredSecondsAgo of -1 leaves answeredAt unset. A reason of "-" leaves endReason unset,
  // which differs from an empty reason string. For example, 65 s reads "1:05", and 3725 s, which
  // is 1 h 2 min 5 s, reads "1:02:05".
  void statusLine_data() {
    QTest::addColumn<CallPhase>("phase");
    QTest::addColumn<CallDirection>("direction");
    QTest::addColumn<bool>("held");
    QTest::addColumn<int>("answeredSecondsAgo");  // -1: not answered
    QTest::addColumn<QString>("lineLabel");
    QTest::addColumn<QString>("reason");  // "-": none
    QTest::addColumn<QString>("expected");
    const auto out = CallDirection::outgoing, in = CallDirection::incoming;
    QTest::newRow("dialing") << CallPhase::dialing << out << false << -1 << "" << "-" << "Calling…";
    QTest::newRow("ringing in") << CallPhase::ringing << in << false << -1 << "" << "-" << "Incoming call";
    QTest::newRow("ringing out") << CallPhase::ringing << out << false << -1 << "" << "-" << "Ringing…";
    QTest::newRow("ringing out, two lines") << CallPhase::ringing << out << false << -1 << "Office" << "-"
                                            << "Ringing… · Office";
    QTest::newRow("connecting") << CallPhase::connecting << out << false << -1 << "" << "-" << "Connecting…";
    // An active call with no answered-at time shows "0:00" rather than counting from the moment it
    // became active.
    QTest::newRow("active, no answered-at time") << CallPhase::active << out << false << -1 << "" << "-" << "0:00";
    QTest::newRow("active") << CallPhase::active << in << false << 65 << "" << "-" << "1:05";
    QTest::newRow("active from an hour") << CallPhase::active << out << false << 3725 << "" << "-" << "1:02:05";
    QTest::newRow("held") << CallPhase::active << out << true << 5 << "" << "-" << "On hold · 0:05";
    QTest::newRow("held, two lines") << CallPhase::active << out << true << 5 << "Office" << "-"
                                     << "On hold · 0:05 · Office";
    // No reason, an empty reason and "Terminated" all give the bare "Call ended". Only a reason
    // such as Busy is appended, and an ended call drops the line label.
    QTest::newRow("ended without a reason") << CallPhase::ended << out << false << 5 << "" << "-" << "Call ended";
    QTest::newRow("ended, empty reason") << CallPhase::ended << out << false << -1 << "" << "" << "Call ended";
    QTest::newRow("ended, Terminated") << CallPhase::ended << out << false << 5 << "" << "Terminated"
                                       << "Call ended";
    QTest::newRow("ended, Busy, the line label dropped") << CallPhase::ended << out << false << -1 << "Office"
                                                         << "Busy" << "Call ended · Busy";
  }
  // The call is built first and the line label is set after the model exists, so the label is
  // applied to a model that is already attached.
  void statusLine() {
    QFETCH(CallPhase, phase);
    QFETCH(CallDirection, direction);
    QFETCH(bool, held);
    QFETCH(int, answeredSecondsAgo);
    QFETCH(QString, lineLabel);
    QFETCH(QString, reason);
    QFETCH(QString, expected);
    CallInfo info = call(phase, direction);
    info.held = held;
    // The ManualClock does not move on its own, so now minus 65 s gives exactly "1:05" when the
    // text is read.
    if (answeredSecondsAgo >= 0) info.answeredAt = f->clock->now().addSecs(-answeredSecondsAgo);
    if (reason != QLatin1String("-")) info.endReason = reason;
    auto vm = model(info);
    vm->setLineLabel(lineLabel);
    QCOMPARE(vm->statusLine(), expected);
    // ended() follows only the phase: held, reason and label play no part in it.
    QCOMPARE(vm->ended(), phase == CallPhase::ended);
  }

  // Steps an outgoing call through its phases and checks that the time counts only from answeredAt
  // and only as the manual clock moves.
  void outgoingCallCountsUpOnceASecondOnceConnected() {
    auto vm = model(call(CallPhase::dialing));
    QSignalSpy status(vm.get(), &CallViewModel::statusLineChanged);
    QStringList seen;
    QList<bool> pulse;
    // Applies the next call snapshot, then records the status text and the pulsing flag right
    // after it.
    const auto step = [&](const CallInfo &next) {
      vm->setCall(next);
      seen << vm->statusLine();
      pulse << vm->pulsing();
    };
    // The dialing state is recorded before any step. seen ends with eight texts: the start, three
    // phase steps, the stand without answeredAt, the answeredAt step and two ticks.
    seen << vm->statusLine();
    pulse << vm->pulsing();
    CallInfo info = call(CallPhase::dialing);
    step(info = info.copyWith({.phase = CallPhase::ringing}));
    step(info = info.copyWith({.phase = CallPhase::connecting}));
    step(info = info.copyWith({.phase = CallPhase::active}));
    f->clock->advance(1s);  // without an answered-at time the time stands
    seen << vm->statusLine();
    // answeredAt is set to the current clock time, so the elapsed time starts at zero and still
    // reads "0:00".
    step(info = info.copyWith({.answeredAt = f->clock->now()}));
    for (int i = 0; i < 2; ++i) {
      f->clock->advance(1s);
      seen << vm->statusLine();
    }
    // Traced from the spy's creation: Ringing, Connecting, "0:00", "0:01" and "0:02" are the five
    // changes. The stand and the answeredAt step both leave "0:00" unchanged.
    QCOMPARE(seen, (QStringList{"Calling…", "Ringing…", "Connecting…", "0:00", "0:00", "0:00", "0:01", "0:02"}));
    // pulse holds the start and four steps: dialing and ringing pulse, while connecting, active
    // and answered do not.
    QCOMPARE(pulse, (QList<bool>{true, true, false, false, false}));
    QCOMPARE(status.count(), 5);  // once per new text, never for a tick that changes nothing
    // 2 s plus 58 s makes 60 s, so the minutes roll over to "1:00" without an hour field.
    f->clock->advance(58s);
    QCOMPARE(vm->statusLine(), QStringLiteral("1:00"));
  }

  // Only an incoming ringing call gets AnswerDecline. The toggles are enabled only while active,
  // and hangup is enabled in every phase except ended.
  void controlsByPhase_data() {
    QTest::addColumn<CallPhase>("phase");
    QTest::addColumn<CallDirection>("direction");
    QTest::addColumn<Controls>("controls");
    QTest::addColumn<bool>("toggles");
    QTest::addColumn<bool>("hangup");
    const auto out = CallDirection::outgoing, in = CallDirection::incoming;
    QTest::newRow("dialing") << CallPhase::dialing << out << Controls::InCall << false << true;
    QTest::newRow("ringing out") << CallPhase::ringing << out << Controls::InCall << false << true;
    QTest::newRow("ringing in") << CallPhase::ringing << in << Controls::AnswerDecline << false << true;
    QTest::newRow("connecting") << CallPhase::connecting << in << Controls::InCall << false << true;
    QTest::newRow("active") << CallPhase::active << out << Controls::InCall << true << true;
    QTest::newRow("ended") << CallPhase::ended << in << Controls::NoControls << false << false;
  }
  // Every control is pressed whatever its state. Each request signal must then fire exactly once
  // when that control is enabled and never when it is disabled.
  void controlsByPhase() {
    QFETCH(CallPhase, phase);
    QFETCH(CallDirection, direction);
    QFETCH(Controls, controls);
    QFETCH(bool, toggles);
    QFETCH(bool, hangup);
    auto vm = model(call(phase, direction));
    QCOMPARE(vm->controls(), controls);
    QCOMPARE(vm->togglesEnabled(), toggles);
    QCOMPARE(vm->hangupEnabled(), hangup);
    // A disabled control asks for nothing.
    QSignalSpy answers(vm.get(), &CallViewModel::answerRequested);
    QSignalSpy hangups(vm.get(), &CallViewModel::hangupRequested);
    QSignalSpy mutes(vm.get(), &CallViewModel::muteRequested);
    QSignalSpy holds(vm.get(), &CallViewModel::holdRequested);
    QSignalSpy tones(vm.get(), &CallViewModel::tonesRequested);
    vm->answer();
    vm->hangup();
    vm->toggleMute();
    vm->toggleHold();
    // The keypad opens only when the toggles are enabled. The following key press sends a tone
    // only in that case, which is why the tray and the tones follow the same column.
    vm->toggleTray(Tray::Keypad);
    vm->pressKey(QStringLiteral("5"));
    QCOMPARE(answers.count(), controls == Controls::AnswerDecline ? 1 : 0);
    QCOMPARE(hangups.count(), hangup ? 1 : 0);
    QCOMPARE(mutes.count(), toggles ? 1 : 0);
    QCOMPARE(holds.count(), toggles ? 1 : 0);
    QCOMPARE(tones.count(), toggles ? 1 : 0);
    QCOMPARE(vm->tray(), toggles ? Tray::Keypad : Tray::None);
  }

  // look is ordered as mute label, mute icon, hold label, hold icon.
  void togglesFollowMuteAndHold_data() {
    QTest::addColumn<bool>("muted");
    QTest::addColumn<bool>("held");
    QTest::addColumn<QStringList>("look");  // mute label, icon, hold label, icon
    QTest::newRow("neither") << false << false << QStringList{"Mute", "mic", "Hold", "pause"};
    QTest::newRow("muted and held") << true << true << QStringList{"Unmute", "mic-off", "Resume", "play"};
  }
  // The mute and hold state come from the call itself through copyWith, not from earlier toggles.
  void togglesFollowMuteAndHold() {
    QFETCH(bool, muted);
    QFETCH(bool, held);
    QFETCH(QStringList, look);
    auto vm = model(call(CallPhase::active).copyWith({.muted = muted, .held = held}));
    QCOMPARE((QStringList{vm->muteLabel(), vm->muteIcon(), vm->holdLabel(), vm->holdIcon()}), look);
    QCOMPARE(vm->togglesEnabled(), true);  // held calls included
    QSignalSpy mutes(vm.get(), &CallViewModel::muteRequested);
    QSignalSpy holds(vm.get(), &CallViewModel::holdRequested);
    vm->toggleMute();
    vm->toggleHold();
    // The first argument of each request is the state asked for, which is the opposite of the
    // current one: a muted call asks for false.
    QCOMPARE(mutes.takeFirst().at(0).toBool(), !muted);
    QCOMPARE(holds.takeFirst().at(0).toBool(), !held);
  }

  // Each key press emits tonesRequested with just that key, while tones() collects every key
  // pressed so far into one string.
  void traysAndTones() {
    auto vm = model(call(CallPhase::active));
    QSignalSpy tones(vm.get(), &CallViewModel::tonesRequested);
    vm->toggleTray(Tray::Keypad);
    QCOMPARE(vm->tray(), Tray::Keypad);
    for (const char *key : {"1", "2", "#"}) vm->pressKey(QString::fromLatin1(key));
    QCOMPARE(vm->tones(), QStringLiteral("12#"));
    QCOMPARE(tones.count(), 3);
    QCOMPARE((QStringList{tones.at(0).at(0).toString(), tones.at(1).at(0).toString(), tones.at(2).at(0).toString()}),
             (QStringList{"1", "2", "#"}));
    vm->toggleTray(Tray::Transfer);  // opening one closes the other
    QCOMPARE(vm->tray(), Tray::Transfer);
    // Toggling the tray that is already open closes it, leaving no tray.
    vm->toggleTray(Tray::Transfer);
    QCOMPARE(vm->tray(), Tray::None);
    vm->toggleTray(Tray::Keypad);  // the tones are kept while the tray is closed and grow on
    vm->pressKey(QStringLiteral("*"));
    QCOMPARE(vm->tones(), QStringLiteral("12#*"));
  }

  // The leading tab and the trailing no-break space count as blanks and are removed. inCallSounds
  // alone decides whether the transfer cue is played.
  void transfer_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("inCallSounds");
    QTest::addColumn<QString>("target");  // empty: nothing asked
    QTest::addColumn<bool>("cue");
    QTest::newRow("blanks around are removed") << QStringLiteral(" \t1002\u00a0") << true << "1002" << true;
    QTest::newRow("in-call sounds off: no cue") << QStringLiteral("1002") << false << "1002" << false;
    QTest::newRow("blank: nothing") << QStringLiteral("  ") << true << "" << false;
    QTest::newRow("empty: nothing") << QString() << true << "" << false;
  }
  void transfer() {
    QFETCH(QString, text);
    QFETCH(bool, inCallSounds);
    QFETCH(QString, target);
    QFETCH(bool, cue);
    // Only the third setting, in-call sounds, differs from the defaults. The cue is seen through
    // the fixture's player journal.
    f->sounds.setSettings(SoundSettings{}.copyWith({}, {}, inCallSounds));
    auto vm = model(call(CallPhase::active));
    QSignalSpy transfers(vm.get(), &CallViewModel::transferRequested);
    vm->toggleTray(Tray::Transfer);
    vm->transfer(text);
    QCOMPARE(transfers.count(), target.isEmpty() ? 0 : 1);
    if (!target.isEmpty()) QCOMPARE(transfers.at(0).at(0).toString(), target);
    // A sent transfer closes the tray. A blank or empty target sends nothing and leaves the
    // transfer tray open.
    QCOMPARE(vm->tray(), target.isEmpty() ? Tray::Transfer : Tray::None);
    // cues() keeps only the journal's source lines, so exactly one cue file, or none, may have
    // been asked for.
    QCOMPARE(f->cues(), cue ? QStringList{"sounds/tavu_transfer.wav"} : QStringList{});
  }

  // The given name beats the remote name, which beats the number. The number is shown separately
  // only when the name shown differs from it.
  void nameAndNumber_data() {
    QTest::addColumn<QString>("remoteName");
    QTest::addColumn<QString>("shownName");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("numberShown");
    QTest::newRow("no name: the number, not repeated") << "" << "" << "1003" << false;
    QTest::newRow("the remote name") << "Front desk" << "" << "Front desk" << true;
    QTest::newRow("the given name wins") << "Front desk" << "Sara Ahmadi" << "Sara Ahmadi" << true;
    QTest::newRow("a name equal to the number") << "1003" << "" << "1003" << false;
  }
  // The shown name is set after the model is built and still takes precedence over the call's
  // remote name.
  void nameAndNumber() {
    QFETCH(QString, remoteName);
    QFETCH(QString, shownName);
    QFETCH(QString, name);
    QFETCH(bool, numberShown);
    CallInfo info = call(CallPhase::ringing, CallDirection::incoming);
    info.remoteName = remoteName;
    auto vm = model(info);
    vm->setShownName(shownName);
    QCOMPARE(vm->name(), name);
    QCOMPARE(vm->numberShown(), numberShown);
  }

  // A custom ended rule replaces the default "Call ended · reason" text, so the status line is
  // just what the rule returns.
  void anotherEndedRule() {
    CallInfo info = call(CallPhase::ended);
    info.endReason = QStringLiteral("Busy");
    auto vm = model(info);
    vm->setEndedRule([](const CallInfo &ended) { return ended.endReason.value_or(QString()); });
    QCOMPARE(vm->statusLine(), QStringLiteral("Busy"));
  }

  // The tones are shown as the dial field shows its number: Persian digits only while the keypad
  // shows them (Persian UI, Persian digits everywhere, Latin keypad digits off).
  void tonesShownByDigitMode_data() {
    QTest::addColumn<AppLanguage>("language");
    QTest::addColumn<DigitsMode>("digits");
    QTest::addColumn<bool>("keypadLatin");
    QTest::addColumn<QString>("shown");
    QTest::newRow("English") << AppLanguage::en << DigitsMode::all << false << "12#*";
    QTest::newRow("Persian everywhere") << AppLanguage::fa << DigitsMode::all << false
                                        << QString::fromUtf16(u"۱۲#*");
    QTest::newRow("Persian, Latin keypad digits") << AppLanguage::fa << DigitsMode::all << true << "12#*";
    QTest::newRow("Persian, digits in prose only") << AppLanguage::fa << DigitsMode::prose << false << "12#*";
  }
  // The keys are pressed while the display is English, and the spy is attached afterwards, so only
  // the display change itself is counted.
  void tonesShownByDigitMode() {
    QFETCH(AppLanguage, language);
    QFETCH(DigitsMode, digits);
    QFETCH(bool, keypadLatin);
    QFETCH(QString, shown);
    auto vm = model(call(CallPhase::active));
    for (const char *key : {"1", "2", "#", "*"}) vm->pressKey(QString::fromLatin1(key));
    QSignalSpy changed(vm.get(), &CallViewModel::changed);
    setDisplay(language, digits, keypadLatin);
    QVERIFY(changed.count() > 0);
    QCOMPARE(vm->tonesShown(), shown);
    // Whatever the display shows, tones() keeps the ASCII keys.
    QCOMPARE(vm->tones(), QStringLiteral("12#*"));
  }

  // Every cause the line engine lists becomes a row, except Terminated, which is shown as the bare
  // "Call ended".
  void everyEndReasonReadsInPersian_data() {
    QTest::addColumn<QString>("reason");
    for (const QString &cause : sipua::causes::kAll)
      if (cause != QLatin1String("Terminated")) QTest::newRow(qPrintable(cause)) << cause;
  }
  // Each cause must have its own Persian text, and the Persian status line joins it to "Call
  // ended" with an Arabic comma instead of " · ".
  void everyEndReasonReadsInPersian() {
    QFETCH(QString, reason);
    setDisplay(AppLanguage::fa, DigitsMode::all, false);
    CallInfo info = call(CallPhase::ended);
    info.endReason = reason;
    auto vm = model(info);
    const QString persian = translate(reason, AppLanguage::fa);
    // Fails, naming the cause, when translate gives back the cause text itself.
    QVERIFY2(persian != reason, qPrintable(reason));
    QCOMPARE(vm->statusLine(), translate(QStringLiteral("Call ended"), AppLanguage::fa) + QString::fromUtf16(u"، ") + persian);
  }

  // The line label is not looked up in the dictionary even when it equals a dictionary key. The
  // held time still switches to Persian digits.
  void persianStatusLineKeepsTheLineLabel() {
    setDisplay(AppLanguage::fa, DigitsMode::all, false);
    CallInfo info = call(CallPhase::active).copyWith({.held = true, .answeredAt = f->clock->now().addSecs(-5)});
    auto vm = model(info);
    vm->setLineLabel(QStringLiteral("Transfer"));  // a label that happens to be a dictionary text
    // The held text, the time in Persian digits and the untranslated label are joined by Arabic
    // commas.
    QCOMPARE(vm->statusLine(), QString::fromUtf16(u"در انتظار، ۰:۰۵، Transfer"));
  }
};

}  // namespace tavu

TAVU_TEST_GUILESS_MAIN(tavu::CallViewModelTest)
#include "call_view_model_test.moc"
