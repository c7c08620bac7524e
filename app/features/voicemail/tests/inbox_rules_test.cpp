// The inbox's rules without a server: which voicemails the search, the filters and the focus keep,
// the mailbox and box choices, the listener row, the tabs and their counts, and the narrow
// window's conversation overlay on a manual clock.

#include "features/voicemail/chat_overlay.h"
#include "features/voicemail/feedback_rules.h"
#include "features/voicemail/inbox_model.h"
#include "features/voicemail/listeners.h"
#include "features/voicemail/voicemail_rules.h"
#include "platform/timing/testing/manual_clock.h"
#include "tests/suites/test_suite.h"

#include <QSignalSpy>
#include <QTest>

using namespace tavu;
using std::chrono::milliseconds;

namespace {

// Builds a voicemail with only the fields the rules read; mailbox and mailbox name default to
// empty, which the rules treat as no mailbox.
Voicemail vm(const char *id, const char *number, const char *name, bool isNew, const char *mailbox = "",
             const char *mailboxName = "") {
  Voicemail v;
  v.id = QString::fromUtf8(id);
  v.callerNumber = QString::fromUtf8(number);
  v.callerName = QString::fromUtf8(name);
  v.isNew = isNew;
  v.mailbox = QString::fromUtf8(mailbox);
  v.mailboxName = QString::fromUtf8(mailboxName);
  return v;
}

// a and c have no caller name, so a search sees their numbers; c's number carries a dash and a
// blank; d names no mailbox; a and c are new.
const QList<Voicemail> kList{
    vm("a", "09129876543", "", true, "1001", "Sara Ahmadi"),
    vm("b", "1003", "Reza Karimi", false, "1001", ""),
    vm("c", "021-8877 6655", "", true, "1002", "Reception"),
    vm("d", "1004", "Mina Rostami", false),
};

// Ids in list order, so a comparison checks the order as well as which voicemails were kept.
QStringList idsOf(const QList<Voicemail> &list) {
  QStringList ids;
  for (const Voicemail &v : list) ids << v.id;
  return ids;
}

// Each option becomes "value=label"; a bool value prints as "true" or "false", and the empty value
// leaves a leading "=".
QStringList labelsOf(const QList<SelectOption> &options) {
  QStringList out;
  for (const SelectOption &option : options) out << option.value.toString() + "=" + option.label;
  return out;
}

}  // namespace

class InboxRulesTest : public QObject {
  Q_OBJECT

 private slots:
  // Brackets row: the digits "91298765" sit inside a's "09129876543". "all three" keeps nothing,
  // because a's mailbox name is not searched and its shown name is its number. The focus on b
  // beats b being heard and in mailbox 1001.
  void matching_data() {
    QTest::addColumn<QString>("search");
    QTest::addColumn<bool>("newOnly");
    QTest::addColumn<QString>("mailbox");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QStringList>("ids");
    QTest::newRow("nothing set") << "" << false << "" << "" << QStringList{"a", "b", "c", "d"};
    QTest::newRow("name, any case, trimmed") << "  rEZa " << false << "" << "" << QStringList{"b"};
    QTest::newRow("a number as shown name") << "0912" << false << "" << "" << QStringList{"a"};
    QTest::newRow("digits with brackets and dashes") << "(912) 987-65" << false << "" << "" << QStringList{"a"};
    QTest::newRow("digits against a number with blanks") << "88776655" << false << "" << "" << QStringList{"c"};
    QTest::newRow("Persian digits") << "۱۰۰۳" << false << "" << "" << QStringList{"b"};
    QTest::newRow("Arabic-Indic digits") << "٨٨٧٧" << false << "" << "" << QStringList{"c"};
    QTest::newRow("no digits, no match") << "zz" << false << "" << "" << QStringList{};
    QTest::newRow("new only") << "" << true << "" << "" << QStringList{"a", "c"};
    QTest::newRow("mailbox") << "" << false << "1001" << "" << QStringList{"a", "b"};
    QTest::newRow("mailbox gone from the list") << "" << false << "1009" << "" << QStringList{};
    QTest::newRow("all three") << "sara" << true << "1001" << "" << QStringList{};
    QTest::newRow("focus wins over search and filters") << "zz" << true << "1002" << "b" << QStringList{"b"};
    QTest::newRow("focus not listed: filters apply") << "" << true << "" << "x" << QStringList{"a", "c"};
  }
  void matching() {
    QFETCH(QString, search);
    QFETCH(bool, newOnly);
    QFETCH(QString, mailbox);
    QFETCH(QString, focus);
    QFETCH(QStringList, ids);
    // An empty focus column means no focus at all, not a focus on an empty id.
    const VoicemailFilter filter{search, newOnly, mailbox, focus.isEmpty() ? std::nullopt : std::optional<QString>(focus)};
    QCOMPARE(idsOf(matchingVoicemails(kList, filter)), ids);
  }

  void mailboxChoices_data() {
    QTest::addColumn<QList<Voicemail>>("list");
    QTest::addColumn<QStringList>("options");
    // 1002 is inserted first but sorts after 1001; voicemail 2's named label for 1001 is replaced
    // by voicemail 3's bare one.
    QTest::newRow("sorted by mailbox, the later label wins")
        << QList<Voicemail>{vm("1", "", "", false, "1002", "Reception"), vm("2", "", "", false, "1001", "Sara"),
                            vm("3", "", "", false, "1001", "")}
        << QStringList{"=All extensions", "1001=1001", "1002=1002 · Reception"};
    QTest::newRow("no mailbox at all: no bar")
        << QList<Voicemail>{vm("1", "", "", false), vm("2", "", "", true)} << QStringList{};
    QTest::newRow("empty list") << QList<Voicemail>{} << QStringList{};
  }
  void mailboxChoices() {
    QFETCH(QList<Voicemail>, list);
    QFETCH(QStringList, options);
    QCOMPARE(labelsOf(mailboxOptions(list)), options);
  }

  void cardTexts() {
    Voicemail v = vm("a", "09129876543", "", true, "1001", "Sara Ahmadi");
    v.receivedAt = QDateTime(QDate(2026, 3, 1), QTime(9, 5), QTimeZone::utc());
    v.duration = 125;
    // With no caller name and no contact name, the number stands as the name, so the details below
    // leave it out.
    QCOMPARE(voicemailShownName(v, QString()), QStringLiteral("09129876543"));
    QCOMPARE(voicemailShownName(v, QStringLiteral("Ali")), QStringLiteral("Ali"));
    // 125 seconds is expected as "2 min 5 sec"; UTC keeps the clock time independent of the
    // machine's zone.
    QCOMPARE(voicemailDetails(v, QStringLiteral("09129876543"), QTimeZone::utc()),
             QStringLiteral("09:05 · 2 min 5 sec · Ext. 1001 · Sara Ahmadi"));
    v.callerName = QStringLiteral("Reza");
    v.callerLabel = QStringLiteral("Mobile");
    v.mailboxName.clear();
    // The caller's own name beats the contact's, so the number now differs from the shown name and
    // leads the line; with the mailbox name cleared, only "Ext. 1001" remains.
    QCOMPARE(voicemailShownName(v, QStringLiteral("Ali")), QStringLiteral("Reza"));
    QCOMPARE(voicemailDetails(v, QStringLiteral("Reza"), QTimeZone::utc()),
             QStringLiteral("09129876543 · Mobile · 09:05 · 2 min 5 sec · Ext. 1001"));
  }

  void listenerInitials_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("initial");
    // Expected: leading blanks are skipped and the first letter is upper-cased; an empty or blank
    // name gives "?".
    QTest::newRow("latin") << " mina rostami" << "M";
    QTest::newRow("Persian") << "سارا" << "س";
    QTest::newRow("empty") << "" << "?";
    QTest::newRow("blank") << "   " << "?";
    // One grapheme of several UTF-16 units: a letter with a combining mark, an emoji outside the
    // basic plane, a family joined by zero-width joiners.
    QTest::newRow("combining mark") << QStringLiteral("e\u0301lise") << QStringLiteral("E\u0301");
    QTest::newRow("surrogate pair") << QStringLiteral("\U0001F600 smile") << QStringLiteral("\U0001F600");
    QTest::newRow("joined emoji") << QStringLiteral("\U0001F469\u200D\U0001F467 x") << QStringLiteral("\U0001F469\u200D\U0001F467");
  }
  void listenerInitials() {
    QFETCH(QString, name);
    QFETCH(QString, initial);
    QCOMPARE(listenerInitial(name), initial);
  }

  void listenerRow() {
    // No listeners give an empty map, not a map with empty parts.
    QVERIFY(listenerSummary({}).isEmpty());
    const QDateTime at = QDateTime::fromSecsSinceEpoch(1765000500);
    // Four listeners, one without a name: three faces are shown and one more is counted; the
    // nameless face is drawn as "?".
    const QVariantMap four = listenerSummary({{at, "Sara"}, {at, "reza"}, {at, ""}, {at, "Mina"}});
    QCOMPARE(four.value("shown").toList().size(), 3);
    QCOMPARE(four.value("shown").toList().at(2).toMap().value("initial").toString(), QStringLiteral("?"));
    QCOMPARE(four.value("more").toInt(), 1);
    // The names text keeps the empty name, so two separators meet.
    QCOMPARE(four.value("names").toString(), QStringLiteral("Sara, reza, , Mina"));
    // "all" holds every listener in input order with name, initial and time, the nameless one
    // included.
    const QVariantList all = four.value("all").toList();
    QCOMPARE(all.size(), 4);
    QCOMPARE(all.at(3).toMap().value("name").toString(), QStringLiteral("Mina"));
    QCOMPARE(all.at(1).toMap().value("initial").toString(), QStringLiteral("R"));
    QCOMPARE(all.at(2).toMap().value("name").toString(), QString());
    QCOMPARE(all.at(0).toMap().value("at").toDateTime(), at);
    QCOMPARE(listenerSummary({{at, "Sara"}}).value("more").toInt(), 0);
  }

  // Recordings used: 1 new in b1, 2 heard in b1, 3 new in b2; a box id that no recording carries
  // keeps none.
  void feedbackFilters_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("newOnly");
    QTest::addColumn<QStringList>("ids");
    QTest::newRow("all") << "" << false << QStringList{"1", "2", "3"};
    QTest::newRow("box") << "b1" << false << QStringList{"1", "2"};
    QTest::newRow("new only") << "" << true << QStringList{"1", "3"};
    QTest::newRow("box and new") << "b2" << true << QStringList{"3"};
    QTest::newRow("box without recordings") << "b9" << false << QStringList{};
  }
  void feedbackFilters() {
    QFETCH(QString, box);
    QFETCH(bool, newOnly);
    QFETCH(QStringList, ids);
    auto item = [](const char *id, const char *box, bool isNew) {
      FeedbackItem f;
      f.id = QString::fromUtf8(id);
      f.boxId = QString::fromUtf8(box);
      f.isNew = isNew;
      return f;
    };
    QStringList kept;
    for (const FeedbackItem &f : keptRecordings({item("1", "b1", true), item("2", "b1", false), item("3", "b2", true)}, box, newOnly))
      kept << f.id;
    QCOMPARE(kept, ids);
  }

  void boxChoices() {
    // No boxes give no choices at all, not a lone "All boxes".
    QCOMPARE(labelsOf(boxOptions({})), QStringList{});
    // Boxes keep the order they are given in, unlike mailboxes, which are sorted.
    QCOMPARE(labelsOf(boxOptions({{"b2", "Support"}, {"b1", "Sales"}})),
             (QStringList{"=All boxes", "b2=Support", "b1=Sales"}));
    QCOMPARE(feedbackClipId(QStringLiteral("fb-1")), QStringLiteral("feedback-fb-1"));
    QCOMPARE(labelsOf(newOnlyOptions()), (QStringList{"false=All", "true=New"}));
  }

  // The counts 3, 0, 1 follow InboxKind order, and the zero count adds no suffix. Without boxes
  // the feedback tab is missing, and a chosen feedback tab shows voicemail instead.
  void tabs_data() {
    QTest::addColumn<bool>("boxes");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<int>("shown");
    const int chat = int(InboxKind::Chat), voicemail = int(InboxKind::Voicemail), feedback = int(InboxKind::Feedback);
    QTest::newRow("with boxes") << true << feedback << QStringList{"0=Chat · 3", "1=Voicemail", "2=Feedback · 1"} << feedback;
    QTest::newRow("no boxes: feedback shows voicemail") << false << feedback << QStringList{"0=Chat · 3", "1=Voicemail"}
                                                         << voicemail;
    QTest::newRow("chat stays chat") << false << chat << QStringList{"0=Chat · 3", "1=Voicemail"} << chat;
  }
  void tabs() {
    QFETCH(bool, boxes);
    QFETCH(int, chosen);
    QFETCH(QStringList, labels);
    QFETCH(int, shown);
    QCOMPARE(labelsOf(inboxTabs(boxes, {3, 0, 1})), labels);
    QCOMPARE(int(shownInboxTab(InboxKind(chosen), boxes)), shown);
  }

  // A manual clock means the drop delay runs only when the test advances time.
  void overlayDropsTheConversationAfterTheSlide() {
    auto clock = std::make_shared<testing::ManualClock>();
    auto overlay = std::make_unique<ChatOverlay>(clock);
    // Before any selection the overlay shows nothing and already counts as closing.
    QCOMPARE(overlay->shown(), std::nullopt);
    QVERIFY(overlay->closing());

    overlay->setSelected(QStringLiteral("c-1"));
    QCOMPARE(overlay->shown(), std::optional<QString>("c-1"));
    QVERIFY(!overlay->closing());

    // Back: it slides out showing the same conversation, and goes 320 ms later.
    overlay->setSelected(std::nullopt);
    QVERIFY(overlay->closing());
    QCOMPARE(overlay->shown(), std::optional<QString>("c-1"));
    // One millisecond short of kDropAfter the conversation is still shown; the last millisecond
    // drops it.
    clock->advance(ChatOverlay::kDropAfter - milliseconds(1));
    QCOMPARE(overlay->shown(), std::optional<QString>("c-1"));
    clock->advance(milliseconds(1));
    QCOMPARE(overlay->shown(), std::nullopt);

    // Another conversation chosen while one slides out takes over and is not dropped.
    overlay->setSelected(QStringLiteral("c-1"));
    overlay->setSelected(std::nullopt);
    clock->advance(milliseconds(100));
    // c-2 is chosen 100 ms into the slide-out. A full kDropAfter later it is still shown and no
    // delay is waiting, so the drop was cancelled rather than run.
    overlay->setSelected(QStringLiteral("c-2"));
    clock->advance(ChatOverlay::kDropAfter);
    QCOMPARE(overlay->shown(), std::optional<QString>("c-2"));
    QVERIFY(clock->pendingDelays().empty());

    // Going away cancels the timer.
    overlay->setSelected(std::nullopt);
    // Closing again leaves exactly one delay pending on the clock.
    QCOMPARE(clock->pending(), std::size_t(1));
    overlay.reset();
    QVERIFY(clock->pendingDelays().empty());
  }
};

TAVU_TEST_GUILESS_MAIN(InboxRulesTest)
#include "inbox_rules_test.moc"
