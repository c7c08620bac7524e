// The voicemail greetings: the reader of the server's mailboxes, the clip ids, and the rows the
// section shows for lines that own a mailbox, are registered, or neither.

#include "core/api/json_type_error.h"
#include "features/settings/greetings_section_model.h"
#include "tests/suites/test_suite.h"

#include <QTest>

using namespace tavu;
using Json = nlohmann::ordered_json;

// Registered so the data-driven tests can carry these types in QTest columns.
Q_DECLARE_METATYPE(tavu::MailboxGreetings)
Q_DECLARE_METATYPE(QList<tavu::LineRegistration>)

namespace {

// Builds a line with only id and extension set, paired with its registration flag.
LineRegistration line(std::int64_t id, const char *extension, bool registered) {
  PhoneLine l;
  l.id = id;
  l.extension = QLatin1String(extension);
  return {l, registered};
}

// Sets only the unavailable greeting's flags; the busy fields keep their default values.
MailboxGreetings box(const char *mailbox, const char *extension, bool recorded, bool playable) {
  MailboxGreetings b;
  b.mailbox = QLatin1String(mailbox);
  b.extension = QLatin1String(extension);
  b.unavailableRecorded = recorded;
  b.unavailablePlayable = playable;
  return b;
}

}  // namespace

class GreetingsTest : public QObject {
  Q_OBJECT

 private slots:
  void reading_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<MailboxGreetings>("read");
    MailboxGreetings full;
    full.mailbox = QStringLiteral("1001");
    full.context = QStringLiteral("sales");
    full.name = QStringLiteral("Sara");
    full.extension = QStringLiteral("1001");
    full.unavailableRecorded = true;
    full.unavailablePlayable = true;
    full.busyRecorded = true;
    // Busy is marked not playable in the JSON, so full sets busyRecorded but leaves the busy
    // playable flag at its default.
    QTest::newRow("every field; busy recorded but not playable")
        << QByteArray(R"({"mailbox":"1001","context":"sales","name":"Sara","extension":"1001",
                        "greetings":{"unavailable":{"recorded":true,"playable":true},"busy":{"recorded":true,"playable":false}}})")
        << full;
    MailboxGreetings bare;
    // An empty object reads as a default-constructed MailboxGreetings.
    QTest::newRow("nothing: default context, every greeting the default") << QByteArray("{}") << bare;
    MailboxGreetings noBusy;
    noBusy.mailbox = QStringLiteral("2");
    noBusy.unavailableRecorded = true;
    QTest::newRow("no busy object: the busy greeting is the default")
        << QByteArray(R"({"mailbox":"2","greetings":{"unavailable":{"recorded":true}}})") << noBusy;
    // The string "true", the number 1 and busy given as a bare true all leave every flag unset:
    // only a JSON boolean true inside the greeting object sets a flag.
    QTest::newRow("only the JSON true counts")
        << QByteArray(R"({"greetings":{"unavailable":{"recorded":"true","playable":1},"busy":true}})") << bare;
    // A greetings value that is an array is ignored rather than rejected.
    QTest::newRow("greetings that are no object") << QByteArray(R"({"greetings":[1]})") << bare;
  }
  void reading() {
    QFETCH(QByteArray, json);
    QFETCH(MailboxGreetings, read);
    QCOMPARE(MailboxGreetings::fromJson(Json::parse(json.toStdString())), read);
  }

  void aTextOfTheWrongTypeIsATypeError() {
    // A mailbox given as a number, not a string, throws JsonTypeError instead of being converted.
    QVERIFY_THROWS_EXCEPTION(JsonTypeError, MailboxGreetings::fromJson(Json::parse(R"({"mailbox":1001})")));
  }

  void clipIdsDifferForDifferentGreetings() {
    MailboxGreetings plain;
    plain.mailbox = QStringLiteral("1001");
    // plain's context is left empty, and the expected id shows "default" in its place.
    QCOMPARE(greetingClipId(plain, QStringLiteral("busy")), QStringLiteral("greeting-default-1001-busy"));
    // Parts that hold the separator cannot make another greeting's id.
    MailboxGreetings a, b;
    // Joined with a bare "-", a (context a-b, mailbox c) and b (context a, mailbox b-c) would both
    // give a-b-c. The test requires the two ids to differ.
    a.context = QStringLiteral("a-b");
    a.mailbox = QStringLiteral("c");
    b.context = QStringLiteral("a");
    b.mailbox = QStringLiteral("b-c");
    QVERIFY(greetingClipId(a, QStringLiteral("busy")) != greetingClipId(b, QStringLiteral("busy")));
    MailboxGreetings c;
    // Likewise x with 1-busy and x-1 with busy would both give x-1-busy-unavailable under a plain
    // dash join.
    c.context = QStringLiteral("x");
    c.mailbox = QStringLiteral("1-busy");
    MailboxGreetings d;
    d.context = QStringLiteral("x-1");
    d.mailbox = QStringLiteral("busy");
    QVERIFY(greetingClipId(c, QStringLiteral("unavailable")) != greetingClipId(d, QStringLiteral("unavailable")));
  }

  void rows_data() {
    QTest::addColumn<MailboxGreetings>("mailbox");
    QTest::addColumn<QList<LineRegistration>>("lines");
    QTest::addColumn<bool>("playable");
    QTest::addColumn<bool>("removable");
    QTest::addColumn<bool>("recordable");
    QTest::addColumn<QString>("subtitle");
    const QString dot = QStringLiteral(" · ");
    // A line whose extension matches the mailbox's allows recording and removal whether or not it
    // is registered. A mailbox that no line owns allows play only.
    QTest::newRow("own registered line: every action")
        << box("1001", "1001", true, true) << QList<LineRegistration>{line(1, "1001", true)} << true << true << true
        << "Recorded" + dot + "Ext. 1001";
    QTest::newRow("own line not registered: every action")
        << box("1001", "1001", true, true) << QList<LineRegistration>{line(1, "1001", false)} << true << true << true
        << "Recorded" + dot + "Ext. 1001";
    QTest::newRow("a mailbox of nobody's line: play only")
        << box("1005", "1005", true, true) << QList<LineRegistration>{line(1, "1001", true)} << true << false << false
        << "Recorded" + dot + "Ext. 1005";
    // playable follows the playable flag, not the recorded flag.
    QTest::newRow("recorded, not playable: no play")
        << box("1001", "1001", true, false) << QList<LineRegistration>{line(1, "1001", true)} << false << true << true
        << "Recorded" + dot + "Ext. 1001";
    // Without a recording there is nothing to play or remove, but recording stays offered and the
    // subtitle starts with Default.
    QTest::newRow("the default greeting: nothing to remove")
        << box("1001", "1001", false, false) << QList<LineRegistration>{line(1, "1001", true)} << false << false << true
        << "Default" + dot + "Ext. 1001";
  }
  void rows() {
    QFETCH(MailboxGreetings, mailbox);
    QFETCH(QList<LineRegistration>, lines);
    QFETCH(bool, playable);
    QFETCH(bool, removable);
    QFETCH(bool, recordable);
    QFETCH(QString, subtitle);
    // greetingRows gives two rows per mailbox, unavailable first and busy second. Only the
    // unavailable row is checked in full, because box() sets only its flags.
    const QList<GreetingRow> rows = greetingRows({mailbox}, lines, ClipState::idle());
    QCOMPARE(rows.size(), 2);
    const GreetingRow &unavailable = rows.first();
    QCOMPARE(unavailable.kind, QStringLiteral("unavailable"));
    QCOMPARE(unavailable.title, QStringLiteral("Unavailable greeting"));
    QCOMPARE(unavailable.playable, playable);
    QCOMPARE(unavailable.removable, removable);
    QCOMPARE(unavailable.recordable, recordable);
    QCOMPARE(unavailable.subtitle, subtitle);
    QCOMPARE(rows.at(1).title, QStringLiteral("Busy greeting"));
    // Recording is offered per mailbox, so the busy row matches the unavailable row.
    QCOMPARE(rows.at(1).recordable, recordable);
  }

  void theNameJoinsTheSubtitleAndTheClipMarksItsRow() {
    MailboxGreetings named = box("1001", "1001", true, true);
    named.name = QStringLiteral("Sara Ahmadi");
    // A loading clip whose id is the busy greeting's marks only the busy row as current and
    // loading.
    const ClipState loading{greetingClipId(named, QStringLiteral("busy")), true, false, {}, {}, std::nullopt};
    // No lines are given, yet the subtitle still appends the name after the extension.
    const QList<GreetingRow> rows = greetingRows({named}, {}, loading);
    QCOMPARE(rows.first().subtitle, QStringLiteral("Recorded · Ext. 1001 · Sara Ahmadi"));
    QVERIFY(!rows.first().current);
    QVERIFY(rows.at(1).current);
    QVERIFY(rows.at(1).loading);
  }

  void recordingTakesTheFirstLineOfTheMailbox() {
    const QList<LineRegistration> lines{line(1, "1002", true), line(2, "1001", false), line(3, "1001", true),
                                        line(4, "1001", true)};
    QCOMPARE(recordingLine(lines, QStringLiteral("1001"))->id, std::int64_t(2));
    // With no line on extension 1005, the result is empty.
    QVERIFY(!recordingLine(lines, QStringLiteral("1005")));
    // Feature codes: *971 records the unavailable greeting and *972 the busy one.
    QCOMPARE(recordingCode(QStringLiteral("unavailable")), QStringLiteral("*971"));
    QCOMPARE(recordingCode(QStringLiteral("busy")), QStringLiteral("*972"));
  }
};

TAVU_TEST_GUILESS_MAIN(GreetingsTest)
#include "greetings_test.moc"
