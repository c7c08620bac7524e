// The rows and texts of a conversation: runs, day labels and the last own message; day names; the
// tick and the read line; the reader sheet; and the composer's limit and keys.

#include "features/chat/chat_draft.h"
#include "features/chat/chat_thread.h"
#include "tests/suites/test_suite.h"

#include <QTest>

using namespace tavu;

namespace {

// Half past three hours east of UTC: the days turn at 20:30 UTC.
const QTimeZone kZone(12600);
// 2026-03-01 10:00 in kZone.
const std::int64_t kMorning = QDateTime(QDate(2026, 3, 1), QTime(10, 0), kZone).toSecsSinceEpoch();
// Midnight at the start of the next day in kZone; the "across midnight" case puts one message 60 s
// before it and one 60 s after, so each lands on a different local day.
const std::int64_t kMidnight = QDateTime(QDate(2026, 3, 2), QTime(0, 0), kZone).toSecsSinceEpoch();

// Sets only the id, sender, time and inbound flag; every other field keeps its default, so
// delivery and seenBy start empty until a test fills them.
ChatMessage message(std::int64_t id, const QString &sender, std::int64_t at, bool inbound = false) {
  ChatMessage m;
  m.id = id;
  m.sender = sender;
  m.createdAt = at;
  m.inbound = inbound;
  return m;
}

// The rows as text: "day" or "<id> first last [mine] [lastOfMine]" with 0/1 flags.
QStringList shape(const QList<ChatThreadRow> &rows) {
  QStringList out;
  for (const ChatThreadRow &r : rows) {
    // A day row carries only its date, so it is written as the ISO date and the message fields are
    // skipped.
    if (r.day) {
      out << QStringLiteral("day ") + r.day->toString(Qt::ISODate);
      continue;
    }
    // firstInRun and lastInRun are written as two digits with no space between them: "2 01" is
    // message 2 closing a run it did not open. The words " mine" and " lastOfMine" appear only
    // when their flag is set.
    out << QStringLiteral("%1 %2%3%4%5").arg(r.message.id).arg(int(r.firstInRun)).arg(int(r.lastInRun)).arg(r.mine ? " mine" : "")
               .arg(r.lastOfMine ? " lastOfMine" : "");
  }
  return out;
}

// The participants are "Person i" with username "pi" for i from 0; direct is left at its default,
// so callers set it.
ChatConversation group(int others) {
  ChatConversation c;
  c.id = QStringLiteral("g");
  for (int i = 0; i < others; ++i)
    c.participants.append({QStringLiteral("Person %1").arg(i), QStringLiteral("p%1").arg(i)});
  return c;
}

}  // namespace

using Messages = QList<ChatMessage>;

// Calls the free functions for a conversation's rows, day names, tint, status line, tick, reader
// sheet and composer directly, mostly as data-driven cases.
class ChatThreadTest : public QObject {
  Q_OBJECT

 private slots:
  void rows_data() {
    QTest::addColumn<Messages>("messages");
    QTest::addColumn<QStringList>("rows");
    const QString day1 = QStringLiteral("day 2026-03-01"), day2 = QStringLiteral("day 2026-03-02");
    // 299 s keeps one run, so the first message is first but not last ("10") and the second last
    // but not first ("01"). At 300 s a new run starts and both are "11". Every list opens with a
    // day label because the first message opens its day.
    QTest::newRow("299 s apart: one run") << Messages{message(1, "reza", kMorning), message(2, "reza", kMorning + 299)}
                                          << QStringList{day1, "1 10", "2 01"};
    QTest::newRow("300 s apart: two runs") << Messages{message(1, "reza", kMorning), message(2, "reza", kMorning + 300)}
                                           << QStringList{day1, "1 11", "2 11"};
    QTest::newRow("across midnight: a day label between")
        << Messages{message(1, "reza", kMidnight - 60), message(2, "reza", kMidnight + 60)}
        << QStringList{day1, "1 11", day2, "2 11"};
    // The sender is the same, but the second message is inbound, which alone splits the run.
    QTest::newRow("same username, other kind") << Messages{message(1, "reza", kMorning), message(2, "reza", kMorning + 5, true)}
                                               << QStringList{day1, "1 11", "2 11"};
    // Runs compare the sender exactly, so "Sara" and "sara" split. Mine compares with the user
    // "SARA" ignoring case, so both are mine, and lastOfMine falls on message 2, the last of them
    // before reza's.
    QTest::newRow("sender compared exactly for runs, without case for mine")
        << Messages{message(1, "Sara", kMorning), message(2, "sara", kMorning + 5), message(3, "reza", kMorning + 9)}
        << QStringList{day1, "1 11 mine", "2 11 mine lastOfMine", "3 11"};
  }
  void rows() {
    QFETCH(Messages, messages);
    // The user is passed as "SARA" and days are cut in kZone.
    QTEST(shape(chatThreadRows(messages, QStringLiteral("SARA"), kZone)), "rows");
  }

  void dayNames_data() {
    QTest::addColumn<QDate>("day");
    QTest::addColumn<bool>("persian");
    QTest::addColumn<QString>("name");
    QTest::newRow("today") << QDate(2026, 3, 10) << false << "Today";
    QTest::newRow("yesterday") << QDate(2026, 3, 9) << true << "Yesterday";
    QTest::newRow("this year") << QDate(2026, 3, 3) << false << "3 Mar";
    QTest::newRow("another year") << QDate(2024, 3, 3) << false << "3 Mar 2024";
    QTest::newRow("Persian, another year: no year") << QDate(2024, 3, 3) << true << QStringLiteral("13 اسفند");
  }
  void dayNames() {
    QFETCH(QDate, day);
    QFETCH(bool, persian);
    // Each day is named relative to a fixed today. With the Persian flag the relative word still
    // comes out as written here, and a date from another year drops its year.
    QTEST(chatDayName(day, QDate(2026, 3, 10), persian), "name");
  }

  void tintIsTheSumOfTheUnitsModuloSix() {
    // An empty string sums to 0 and so takes the first colour of the six.
    QCOMPARE(senderTint(QString()), QColor(0x6E8BFF));
    QCOMPARE(senderTint(QStringLiteral("a")), QColor(0x4FC3B5));  // 97 % 6 == 1
    QCOMPARE(senderTint(QStringLiteral("ab")), QColor(0xB685F2));  // 195 % 6 == 3
  }

  // The delivery states come before the read marks; then "Seen" (with the first reader's time)
  // in a direct conversation or a group of one other, "Seen by" with the count in a larger group.
  void statusLineAndTick_data() {
    QTest::addColumn<QString>("delivery");
    QTest::addColumn<int>("others");
    QTest::addColumn<bool>("direct");
    QTest::addColumn<int>("readers");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("action");
    QTest::addColumn<int>("tick");
    QTest::addColumn<bool>("allRead");
    // Columns per row: delivery, other participants, direct, readers, expected line, whether the
    // line opens the reader sheet, tick and allRead. "failed" with a reader still shows its
    // delivery text. "Two of three" reads "Seen by 2/3" with tick 2 but allRead false. With no
    // other participant, allRead stays false even when read.
    QTest::newRow("failed") << "failed" << 1 << true << 1 << "Not delivered" << false << 2 << true;
    QTest::newRow("no webhook") << "none" << 1 << true << 0 << "Not sent: no webhook" << false << 1 << false;
    QTest::newRow("pending") << "pending" << 2 << false << 0 << QStringLiteral("Sending…") << false << 1 << false;
    QTest::newRow("delivered, unread") << "delivered" << 1 << true << 0 << "" << false << 1 << false;
    QTest::newRow("direct, read") << "" << 1 << true << 1 << "Seen · 09:05" << true << 2 << true;
    QTest::newRow("group of one other") << "" << 1 << false << 1 << "Seen · 09:05" << true << 2 << true;
    QTest::newRow("group, two of three") << "" << 3 << false << 2 << "Seen by 2/3" << true << 2 << false;
    QTest::newRow("no other participant") << "" << 0 << false << 1 << "Seen · 09:05" << true << 2 << false;
  }
  void statusLineAndTick() {
    QFETCH(QString, delivery);
    QFETCH(int, others);
    QFETCH(bool, direct);
    QFETCH(int, readers);
    ChatConversation conversation = group(others);
    conversation.direct = direct;
    ChatMessage m = message(1, "sara", kMorning);
    m.delivery = delivery;
    // 09:05 in kZone; reader i reads i*600 s later, so the first reader, whose time the line
    // shows, is at 09:05 exactly.
    const std::int64_t at = QDateTime(QDate(2026, 3, 1), QTime(9, 5), kZone).toSecsSinceEpoch();
    for (int i = 0; i < readers; ++i) m.seenBy.append({QStringLiteral("p%1").arg(i), QStringLiteral("P"), at + i * 600});
    const ChatStatusLine line = chatStatusLine(m, conversation, kZone);
    QTEST(line.text, "line");
    QTEST(line.seenAction, "action");
    const TickLook tick = tickLook(m, true, conversation);
    QTEST(int(tick.tick), "tick");
    QTEST(tick.allRead, "allRead");
    // With the second argument false the tick is 0 whatever the delivery or readers.
    QCOMPARE(int(tickLook(m, false, conversation).tick), 0);  // others' messages carry none
  }

  // A reader time of 0 counts as no time, so the line has no clock part.
  void readerWithoutTimeShowsSeenAlone() {
    ChatMessage m = message(1, "sara", kMorning);
    m.seenBy.append({QStringLiteral("p0"), QStringLiteral("P"), 0});
    QCOMPARE(chatStatusLine(m, group(1), kZone).text, QStringLiteral("Seen"));
  }

  // One row per reader (a later entry replaces the earlier one in its place); not seen: the
  // other participants but the sender and the user.
  void seenSheetReadersAndTheOthers() {
    ChatConversation conversation = group(4);  // p0..p3
    ChatMessage m = message(1, "P3", kMorning);
    // "P1" matches "p1" without case, so it replaces the first entry in first place with its name
    // "Again" and time 20. The result keeps the order of first appearance: P1, then p0.
    m.seenBy = {{"p1", "First", 10}, {"p0", "Zero", 0}, {"P1", "Again", 20}};
    const QHash<QString, Colleague> colleagues{{"p0", Colleague{"100", "p0", "Zero", Presence::available, 7, 0}}};
    const SeenSheet sheet = seenSheet(m, conversation, QStringLiteral("P2"), colleagues);
    // p0's 7 comes from the colleagues table; P1, absent from it, gets 0.
    QCOMPARE(sheet.readers, (QList<SeenPerson>{{"Again", "P1", 0, 20}, {"Zero", "p0", 7, 0}}));
    QCOMPARE(sheet.notSeen, QList<SeenPerson>());  // p2 is the user, p3 the sender

    m.seenBy.clear();
    // With user "me" nobody is excluded as the user, so p0, p1 and p2 are not seen and p3 is left
    // out as the sender. The first row takes its name from the participant and its 7 from the
    // colleague.
    const SeenSheet nobody = seenSheet(m, conversation, QStringLiteral("me"), colleagues);
    QVERIFY(nobody.readers.isEmpty());
    QCOMPARE(nobody.notSeen.size(), 3);
    QCOMPARE(nobody.notSeen.first(), (SeenPerson{"Person 0", "p0", 7, 0}));
  }

  // The limit counts code points: a character beyond the Basic Multilingual Plane (two UTF-16
  // units) counts once and is never cut in half.
  void composerLimit_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kept");
    const QString face = QStringLiteral("\U0001F600");
    const QString a3999(3999, u'a');
    // The cases sit at the 4000 code points of kMessageLimit.
    QTest::newRow("at the limit") << QString(4000, u'a') << QString(4000, u'a');
    QTest::newRow("one over") << QString(4001, u'a') << QString(4000, u'a');
    QTest::newRow("the last character is a pair") << a3999 + face << a3999 + face;
    QTest::newRow("a pair over the limit goes whole") << QString(4000, u'a') + face << QString(4000, u'a');
    QTest::newRow("two pairs, one fits") << a3999 + face + face << a3999 + face;
    // The lone high surrogate is code point 4000, so it stays and the 'b' after it is cut.
    QTest::newRow("a lone high surrogate counts once") << a3999 + QChar(0xD83D) + u'b' << a3999 + QChar(0xD83D);
  }
  void composerLimit() {
    QFETCH(QString, text);
    QTEST(limitCodePoints(text, kMessageLimit), "kept");
  }

  void composerKeys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("composing");
    QTest::addColumn<bool>("sends");
    // Return or keypad Enter sends only without Shift and while no input-method composition is in
    // progress; a letter never sends.
    QTest::newRow("Enter") << int(Qt::Key_Return) << 0 << false << true;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << false << true;
    QTest::newRow("Shift+Enter breaks the line") << int(Qt::Key_Return) << int(Qt::ShiftModifier) << false << false;
    QTest::newRow("Enter while composing") << int(Qt::Key_Return) << 0 << true << false;
    QTest::newRow("a letter") << int(Qt::Key_A) << 0 << false << false;
  }
  void composerKeys() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, composing);
    QTEST(sendsOnKey(key, Qt::KeyboardModifiers(modifiers), composing), "sends");
  }

  void typingElsewhereGoesIntoTheComposer_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("focused");
    QTest::addColumn<bool>("goes");
    // Text goes to the composer only when the composer lacks focus, neither Ctrl nor Alt is held
    // (Shift is allowed), and the text is a printable character. Empty text, ESC and DEL are
    // refused.
    QTest::newRow("a letter") << "k" << 0 << false << true;
    QTest::newRow("Shift") << "K" << int(Qt::ShiftModifier) << false << true;
    QTest::newRow("composer has the focus") << "k" << 0 << true << false;
    QTest::newRow("Ctrl") << "k" << int(Qt::ControlModifier) << false << false;
    QTest::newRow("Alt") << "k" << int(Qt::AltModifier) << false << false;
    QTest::newRow("no character") << "" << 0 << false << false;
    QTest::newRow("control character") << "\x1b" << 0 << false << false;
    QTest::newRow("delete") << "\x7f" << 0 << false << false;
  }
  void typingElsewhereGoesIntoTheComposer() {
    QFETCH(QString, text);
    QFETCH(int, modifiers);
    QFETCH(bool, focused);
    QTEST(typesIntoComposer(text, Qt::KeyboardModifiers(modifiers), focused), "goes");
  }
};

TAVU_TEST_GUILESS_MAIN(ChatThreadTest)
#include "chat_thread_test.moc"
