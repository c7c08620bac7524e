// The dial pad's sequences on its model: calling (a refused call keeps the number), filling in the newest dialled number, recall
// with Up and Down, typing into the field, characters typed before the pad exists, and the sounds
// of the delete key and typed characters.
#include "features/calls/dial_pad_model.h"
#include "tests/suites/test_suite.h"

#include "core/audio/sound_providers.h"
#include "core/call_ui/dialer_providers.h"
#include "core/sip/call_target.h"
#include "platform/audio/testing/fake_audio_player.h"

#include <QJSEngine>
#include <QSignalSpy>
#include <QTest>

namespace tavu {

// init() gives each test an empty player journal, fresh sounds, and a container whose
// tavuSoundsProvider yields those sounds. Every pad attached to the container therefore plays
// through the fake players and is counted by plays().
class DialPadModelTest : public QObject {
  Q_OBJECT

  platform::testing::FakeAudioPlayerFactory players;
  std::unique_ptr<TavuSounds> sounds;
  std::unique_ptr<state::Container> c;

  // Only journal lines ending in " play" are counted; other entries the fake records are ignored.
  int plays() const {
    return int(std::count_if(players.journal.begin(), players.journal.end(),
                             [](const QString &line) { return line.endsWith(QLatin1String(" play")); }));
  }

 private slots:
  void init() {
    players.journal.clear();
    sounds = std::make_unique<TavuSounds>(players);
    c = std::make_unique<state::Container>(QList<state::Override>{tavuSoundsProvider.overrideWithValue(sounds.get())});
  }
  void cleanup() {
    // The container goes first, since it was given a raw pointer to the sounds.
    c.reset();
    sounds.reset();
  }

  // History is newest first, and recall is the index into it, -1 when not recalling. With
  // {"1002","1003"}: Up shows 1002 (0), Up shows 1003 (1), and a third Up stays at 1.
  void sequences_data() {
    QTest::addColumn<QStringList>("history");
    QTest::addColumn<bool>("canCall");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<int>("recall");
    const QStringList two{"1002", "1003"};
    QTest::newRow("call with an empty field fills in the newest, a second press calls it")
        << two << true << QStringList{"call"} << "1002" << QStringList{} << -1;
    QTest::newRow("... and the second press calls it and empties the field")
        << two << true << QStringList{"call", "call"} << "" << QStringList{"1002"} << -1;
    QTest::newRow("empty field and history: nothing") << QStringList{} << true << QStringList{"call"} << ""
                                                      << QStringList{} << -1;
    QTest::newRow("not possible: the number stays") << two << false << QStringList{"key:5", "call"} << "5"
                                                    << QStringList{} << -1;
    QTest::newRow("blanks around the number are removed before calling")
        << two << true << QStringList{"set: 1004 ", "call"} << "" << QStringList{"1004"} << -1;
    QTest::newRow("Up three times with two numbers stops at the oldest")
        << two << true << QStringList{"key:7", "up", "up", "up"} << "1003" << QStringList{} << 1;
    // Down goes from 1 to 0, then to -1, which restores the typed "7".
    QTest::newRow("Down twice returns to the typed text")
        << two << true << QStringList{"key:7", "up", "up", "up", "down", "down"} << "7" << QStringList{} << -1;
    QTest::newRow("Down without recalling: nothing") << two << true << QStringList{"key:7", "down"} << "7"
                                                     << QStringList{} << -1;
    QTest::newRow("an edit ends recalling") << two << true << QStringList{"up", "edit:10029"} << "10029"
                                            << QStringList{} << -1;
    QTest::newRow("a key ends recalling") << two << true << QStringList{"up", "up", "key:#"} << "1003#"
                                          << QStringList{} << -1;
    // "1003" loses its last digit and becomes "100", while recall stays at 1.
    QTest::newRow("backspace keeps the recall position") << two << true << QStringList{"up", "up", "back"}
                                                         << "100" << QStringList{} << 1;
    QTest::newRow("clear") << two << true << QStringList{"up", "clear"} << "" << QStringList{} << -1;
    // "+98 (۹۱۲) 123" reaches the action as "+98912123": blanks and parentheses are gone and the
    // Persian digits are ASCII.
    QTest::newRow("pasted text loses its blanks, Persian digits arrive as ASCII")
        << two << true << QStringList{QString::fromUtf16(u"edit:+98 (۹۱۲) 123"), "call"} << ""
        << QStringList{"+98912123"} << -1;
    // The action still receives "5", but because it returns false the field keeps "5".
    QTest::newRow("a call the action did not place keeps the number")
        << two << true << QStringList{"refuse", "key:5", "call"} << "5" << QStringList{"5"} << -1;
    QTest::newRow("characters typed elsewhere are appended") << two << true << QStringList{"typed:1", "typed:0"}
                                                             << "10" << QStringList{} << -1;
  }
  void sequences() {
    QFETCH(QStringList, history);
    QFETCH(bool, canCall);
    QFETCH(QStringList, steps);
    QFETCH(QString, text);
    QFETCH(QStringList, calls);
    QFETCH(int, recall);
    DialPadModel pad;
    pad.attach(*c);
    pad.setHistory(history);
    pad.setCanCall(canCall);
    // The action records each number and places it unless told to refuse.
    QJSEngine js;
    js.evaluate(QStringLiteral("var placed = []; var refusing = false;"));
    // The function closes over the JS globals, so the "refuse" step only has to flip `refusing`.
    pad.setCallAction(js.evaluate(QStringLiteral("(function (number) { placed.push(number); return !refusing; })")));
    for (const QString &step : steps) {
      // The argument is everything after the first colon, so "set: 1004 " keeps its blanks and the
      // trimming before the call is tested.
      const QString arg = step.section(QLatin1Char(':'), 1);
      if (step.startsWith(QLatin1String("key:"))) pad.append(arg);
      else if (step.startsWith(QLatin1String("set:"))) pad.controller()->setNumber(arg);
      else if (step.startsWith(QLatin1String("edit:"))) pad.controller()->edit(arg, int(arg.size()));
      else if (step.startsWith(QLatin1String("typed:"))) c->read(dialerInputProvider)->type(arg);
      else if (step == QLatin1String("up")) pad.older();
      else if (step == QLatin1String("down")) pad.newer();
      else if (step == QLatin1String("call")) pad.call();
      else if (step == QLatin1String("back")) pad.backspace();
      else if (step == QLatin1String("clear")) pad.clear();
      else if (step == QLatin1String("refuse")) js.evaluate(QStringLiteral("refusing = true"));
      else QFAIL(qPrintable(step));
    }
    QCOMPARE(pad.controller()->text(), text);
    // The numbers the action received are compared, not the field.
    QCOMPARE(js.globalObject().property(QStringLiteral("placed")).toVariant().toStringList(), calls);
    QCOMPARE(pad.recallPosition(), recall);
  }

  // The keys and type-to-dial append nothing beyond the longest target.
  void appendingStopsAtTheLongestTarget() {
    DialPadModel pad;
    pad.attach(*c);
    const QString longest(kMaxTargetLength, u'1');
    pad.controller()->setNumber(longest);
    // Both the key and type-to-dial are dropped at the limit. After one backspace a single
    // character fits again.
    pad.append(QStringLiteral("2"));
    c->read(dialerInputProvider)->type(QStringLiteral("3"));
    QCOMPARE(pad.controller()->text(), longest);
    pad.backspace();
    pad.append(QStringLiteral("2"));
    QCOMPARE(pad.controller()->text(), longest.chopped(1) + QLatin1Char('2'));
  }

  void callButtonState_data() {
    QTest::addColumn<bool>("canCall");
    QTest::addColumn<QStringList>("history");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("tooltip");
    // With calling possible, the button is enabled once the field or the history holds something.
    // When calling is not possible the button is disabled and the tooltip becomes the status text.
    QTest::newRow("empty field and history") << true << QStringList{} << "" << false << "Call";
    QTest::newRow("one digit") << true << QStringList{} << "1" << true << "Call";
    QTest::newRow("history only") << true << QStringList{"1002"} << "" << true << "Call";
    QTest::newRow("not possible") << false << QStringList{"1002"} << "1" << false << "Not registered";
  }
  void callButtonState() {
    QFETCH(bool, canCall);
    QFETCH(QStringList, history);
    QFETCH(QString, text);
    QFETCH(bool, enabled);
    QFETCH(QString, tooltip);
    DialPadModel pad;
    // This pad is never attached; the setters and getters work without a container.
    pad.setCanCall(canCall);
    pad.setStatusText(QStringLiteral("Not registered"));
    pad.setHistory(history);
    pad.controller()->setNumber(text);
    QCOMPARE(pad.callEnabled(), enabled);
    QCOMPARE(pad.callTooltip(), tooltip);
  }

  // Characters typed for a field that is not made yet wait for the pad, in order and at most a
  // bounded number of them; once a pad reads, they arrive at once and the waiting ends.
  void charactersTypedBeforeThePadWaitForIt() {
    DialerInput *input = c->read(dialerInputProvider);
    // kWaitingLimit + 5 characters are queued as cycling digits 0–9; only the first kWaitingLimit
    // are kept.
    for (int i = 0; i < DialerInput::kWaitingLimit + 5; ++i) input->typeWhenRead(QString::number(i % 10));
    QString expected;
    for (int i = 0; i < DialerInput::kWaitingLimit; ++i) expected += QString::number(i % 10);
    {
      DialPadModel pad;
      pad.attach(*c);
      QCOMPARE(pad.controller()->text(), expected);
      // Each delivered character plays its sound once.
      QCOMPARE(plays(), DialerInput::kWaitingLimit);
      // Once a pad has read the queue, typeWhenRead reaches it straight away.
      input->typeWhenRead(QStringLiteral("#"));
      QCOMPARE(pad.controller()->text(), expected + QStringLiteral("#"));
    }
    // The first pad is gone at the end of its scope, and the queue it drained gives the next pad
    // nothing.
    DialPadModel next;
    next.attach(*c);
    QCOMPARE(next.controller()->text(), QString());  // the first pad took them all
  }

  void soundsOfDeleteAndTypedCharacters() {
    DialPadModel pad;
    pad.attach(*c);
    // A character typed through dialerInput plays a sound; the pad's own append stays silent.
    c->read(dialerInputProvider)->type(QStringLiteral("5"));
    QCOMPARE(plays(), 1);  // a typed character sounds like its key
    pad.append(QStringLiteral("+"));
    QCOMPARE(plays(), 1);  // the pad's own append is silent: the keypad plays before it
    pad.backspace();
    QCOMPARE(plays(), 2);
    pad.clear();
    QCOMPARE(plays(), 3);
    pad.clear();
    QCOMPARE(plays(), 3);  // clearing an empty field is silent
  }

  // The controller outlives both pads, so the number typed through the first pad survives it.
  // Passing nullptr returns the pad to its own empty controller.
  void aSharedControllerKeepsTheNumber() {
    DialController shared;
    {
      DialPadModel pad;
      pad.attach(*c);
      pad.setController(&shared);
      pad.append(QStringLiteral("42"));
    }
    DialPadModel again;
    again.setController(&shared);
    QCOMPARE(again.controller()->text(), QStringLiteral("42"));
    again.setController(nullptr);
    QCOMPARE(again.controller()->text(), QString());  // back on its own field
  }

  void aPendingFocusRequestIsTakenWhenThePadAppears() {
    // A request made before any pad exists waits. attach() takes it and emits focusRequested once;
    // later requests reach the attached pad at once, and nothing stays pending for take().
    c->read(dialerFocusProvider)->request();
    DialPadModel pad;
    QSignalSpy focus(&pad, &DialPadModel::focusRequested);
    pad.attach(*c);
    QCOMPARE(focus.size(), 1);
    c->read(dialerFocusProvider)->request();
    QCOMPARE(focus.size(), 2);
    QVERIFY(!c->read(dialerFocusProvider)->take());
  }
};

}  // namespace tavu

TAVU_TEST_GUILESS_MAIN(tavu::DialPadModelTest)
#include "dial_pad_model_test.moc"
