// The chat readers: what an absent, a null and a wrongly typed value give for each key, the title
// of an untitled conversation, and a list that one conversation that cannot be read fails.

#include "core/api/json_type_error.h"
#include "core/chat/chat_records.h"
#include "tests/suites/test_suite.h"

#include <QTest>

using namespace tavu;

namespace {

Json parse(const char *text) { return Json::parse(text); }

// A direct conversation with an empty title and two participants, one of them the user the tests
// read as. Each row of conversationKeys changes one key of it, so the values of the other keys are
// what the rows that do not fail expect.
const char *const kConversation = R"({"id": "c-1", "kind": "direct", "title": "", "unread": 2,
  "participants": [{"username": "Sara", "name": "Sara Ahmadi"}, {"username": "reza", "name": "Reza Karimi"}],
  "last": {"body": "<b>x</b>"}, "lastMessageAt": 1765085000})";

// An inbound message with one reader; messageKeys replaces or removes one key of it at a time.
const char *const kMessage = R"({"id": 7, "sender": "reza", "senderName": "Reza Karimi", "body": "Hi",
  "createdAt": 1765085000, "delivery": "delivered", "kind": "inbound",
  "seenBy": [{"username": "sara", "name": "Sara Ahmadi", "at": 1765085100}]})";

}  // namespace

// Each test runs a fixture through the readers and checks either the fields read or that a
// JsonTypeError is thrown; no container or server is involved.
class ChatRecordsTest : public QObject {
  Q_OBJECT

 private slots:
  void conversationReadsEveryKey() {
    // The user is given in upper case and the participant in lower case, yet that participant is
    // still left out, so the own username matches without regard to case. With the title empty,
    // the title becomes the name of the one remaining participant.
    const ChatConversation c = ChatConversation::fromJson(parse(kConversation), QStringLiteral("REZA"));
    QCOMPARE(c.id, QStringLiteral("c-1"));
    QCOMPARE(c.title, QStringLiteral("Sara Ahmadi"));
    QCOMPARE(c.unread, 2);
    QCOMPARE(c.preview, QStringLiteral("<b>x</b>"));
    QCOMPARE(c.lastMessageAt, 1765085000);
    // A ChatParticipant is written as name, then username; the user's own entry is not in the
    // list.
    QCOMPARE(c.participants, (QList<ChatParticipant>{{QStringLiteral("Sara Ahmadi"), QStringLiteral("Sara")}}));
    QVERIFY(c.direct);
  }

  // One key of the conversation replaced (or removed, for a null value) and what it gives.
  void conversationKeys_data() {
    // Rows that fail fill the later columns with placeholders that conversationKeys never reads,
    // because it returns right after the throw check.
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("value");  // JSON; empty: the key is removed
    QTest::addColumn<bool>("fails");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("unread");
    QTest::addColumn<QString>("preview");
    QTest::addColumn<qint64>("lastMessageAt");
    QTest::addColumn<bool>("direct");
    const QString sara = QStringLiteral("Sara Ahmadi");
    // An empty, absent or null title all fall back to the other participant's name; only a value
    // that is not text throws.
    QTest::newRow("title absent") << QByteArray("title") << QByteArray() << false << sara << 2 << "<b>x</b>" << qint64(1765085000) << true;
    QTest::newRow("title null") << QByteArray("title") << QByteArray("null") << false << sara << 2 << "<b>x</b>" << qint64(1765085000) << true;
    QTest::newRow("title given") << QByteArray("title") << QByteArray("\"Desk\"") << false << "Desk" << 2 << "<b>x</b>" << qint64(1765085000) << true;
    QTest::newRow("title a number") << QByteArray("title") << QByteArray("3") << true << "" << 0 << "" << qint64(0) << false;
    // A missing or null unread count reads as zero, but a number written as text throws instead of
    // being converted.
    QTest::newRow("unread absent") << QByteArray("unread") << QByteArray() << false << sara << 0 << "<b>x</b>" << qint64(1765085000) << true;
    QTest::newRow("unread null") << QByteArray("unread") << QByteArray("null") << false << sara << 0 << "<b>x</b>" << qint64(1765085000) << true;
    QTest::newRow("unread a text") << QByteArray("unread") << QByteArray("\"2\"") << true << "" << 0 << "" << qint64(0) << false;
    // With no last message, a null one, or one without a body, the preview is empty; a last
    // message that is plain text throws.
    QTest::newRow("last absent") << QByteArray("last") << QByteArray() << false << sara << 2 << "" << qint64(1765085000) << true;
    QTest::newRow("last null") << QByteArray("last") << QByteArray("null") << false << sara << 2 << "" << qint64(1765085000) << true;
    QTest::newRow("last without a body") << QByteArray("last") << QByteArray("{}") << false << sara << 2 << "" << qint64(1765085000) << true;
    QTest::newRow("last a text") << QByteArray("last") << QByteArray("\"hi\"") << true << "" << 0 << "" << qint64(0) << false;
    // An absent lastMessageAt reads as zero; text in its place throws.
    QTest::newRow("lastMessageAt absent") << QByteArray("lastMessageAt") << QByteArray() << false << sara << 2 << "<b>x</b>" << qint64(0) << true;
    QTest::newRow("lastMessageAt a text") << QByteArray("lastMessageAt") << QByteArray("\"now\"") << true << "" << 0 << "" << qint64(0) << false;
    // direct is true only for the kind direct; any other kind, or none, gives false.
    QTest::newRow("kind group") << QByteArray("kind") << QByteArray("\"group\"") << false << sara << 2 << "<b>x</b>" << qint64(1765085000) << false;
    QTest::newRow("kind absent") << QByteArray("kind") << QByteArray() << false << sara << 2 << "<b>x</b>" << qint64(1765085000) << false;
    // The id must be text: absent, null or numeric ids all throw.
    QTest::newRow("id absent") << QByteArray("id") << QByteArray() << true << "" << 0 << "" << qint64(0) << false;
    QTest::newRow("id null") << QByteArray("id") << QByteArray("null") << true << "" << 0 << "" << qint64(0) << false;
    QTest::newRow("id a number") << QByteArray("id") << QByteArray("1") << true << "" << 0 << "" << qint64(0) << false;
    // participants must be a list, and each entry must be an object that carries a username.
    QTest::newRow("participants absent") << QByteArray("participants") << QByteArray() << true << "" << 0 << "" << qint64(0) << false;
    QTest::newRow("participants an object") << QByteArray("participants") << QByteArray("{}") << true << "" << 0 << "" << qint64(0) << false;
    QTest::newRow("a participant without a username")
        << QByteArray("participants") << QByteArray(R"([{"name": "Sara"}])") << true << "" << 0 << "" << qint64(0) << false;
    QTest::newRow("a participant that is a text")
        << QByteArray("participants") << QByteArray(R"(["sara"])") << true << "" << 0 << "" << qint64(0) << false;
    // Without names, and a null name counts as none, the title joins the other participants'
    // usernames in list order with U+060C and a space.
    QTest::newRow("participants without names give their usernames")
        << QByteArray("participants") << QByteArray(R"([{"username": "sara"}, {"username": "mina", "name": null}])")
        << false << QStringLiteral("sara\u060C mina") << 2 << "<b>x</b>" << qint64(1765085000) << true;
    // When the user is the only participant and there is no title, the title stays empty rather
    // than showing the user's own name.
    QTest::newRow("no other participant and no title")
        << QByteArray("participants") << QByteArray(R"([{"username": "reza"}])") << false << "" << 2 << "<b>x</b>" << qint64(1765085000) << true;
  }
  void conversationKeys() {
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, value);
    QFETCH(bool, fails);
    Json json = parse(kConversation);
    // An empty value removes the key, while the text null is parsed and set as a JSON null, so the
    // absent and the null rows give the reader different input.
    if (value.isEmpty()) {
      json.erase(key.toStdString());
    } else {
      json[key.toStdString()] = Json::parse(value.toStdString());
    }
    if (fails) {
      // The lower-case user here matches the fixture's second participant exactly.
      QVERIFY_THROWS_EXCEPTION(JsonTypeError, ChatConversation::fromJson(json, QStringLiteral("reza")));
      return;
    }
    const ChatConversation c = ChatConversation::fromJson(json, QStringLiteral("reza"));
    QTEST(c.title, "title");
    QTEST(c.unread, "unread");
    QTEST(c.preview, "preview");
    QTEST(qint64(c.lastMessageAt), "lastMessageAt");
    QTEST(c.direct, "direct");
  }

  void messageReadsEveryKey() {
    const ChatMessage m = ChatMessage::fromJson(parse(kMessage));
    QCOMPARE(m.id, 7);
    QCOMPARE(m.sender, QStringLiteral("reza"));
    QCOMPARE(m.senderName, QStringLiteral("Reza Karimi"));
    QCOMPARE(m.body, QStringLiteral("Hi"));
    QCOMPARE(m.createdAt, 1765085000);
    QCOMPARE(m.delivery, QStringLiteral("delivered"));
    // The kind inbound is what makes inbound true.
    QVERIFY(m.inbound);
    // A SeenBy is written as username, name and time.
    QCOMPARE(m.seenBy, (QList<SeenBy>{{QStringLiteral("sara"), QStringLiteral("Sara Ahmadi"), 1765085100}}));
  }

  void messageKeys_data() {
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("value");  // JSON; empty: the key is removed
    QTest::addColumn<bool>("fails");
    // Every value is compared as text: numbers through QString::number, the kind as true or false,
    // and seenBy as its count, all built in messageKeys.
    QTest::addColumn<QString>("text");  // the key's value as read
    QTest::newRow("senderName absent") << QByteArray("senderName") << QByteArray() << false << "";
    QTest::newRow("senderName null") << QByteArray("senderName") << QByteArray("null") << false << "";
    QTest::newRow("senderName a number") << QByteArray("senderName") << QByteArray("1") << true << "";
    QTest::newRow("body absent") << QByteArray("body") << QByteArray() << false << "";
    // The body is kept as sent: markup and entity text are neither stripped nor unescaped.
    QTest::newRow("body markup stays text") << QByteArray("body") << QByteArray("\"<b>x</b> &amp;\"") << false << "<b>x</b> &amp;";
    QTest::newRow("body a list") << QByteArray("body") << QByteArray("[]") << true << "";
    QTest::newRow("delivery absent") << QByteArray("delivery") << QByteArray() << false << "";
    QTest::newRow("delivery pending") << QByteArray("delivery") << QByteArray("\"pending\"") << false << "pending";
    // An absent createdAt reads as 0; a number written as text throws.
    QTest::newRow("createdAt absent") << QByteArray("createdAt") << QByteArray() << false << "0";
    QTest::newRow("createdAt a text") << QByteArray("createdAt") << QByteArray("\"1\"") << true << "";
    // Any kind other than inbound, or none, gives inbound false.
    QTest::newRow("kind outbound") << QByteArray("kind") << QByteArray("\"outbound\"") << false << "false";
    QTest::newRow("kind absent") << QByteArray("kind") << QByteArray() << false << "false";
    // An absent or null seenBy gives an empty list; an object, or a reader without a username,
    // throws.
    QTest::newRow("seenBy absent") << QByteArray("seenBy") << QByteArray() << false << "0";
    QTest::newRow("seenBy null") << QByteArray("seenBy") << QByteArray("null") << false << "0";
    QTest::newRow("seenBy an object") << QByteArray("seenBy") << QByteArray("{}") << true << "";
    QTest::newRow("a reader without a username") << QByteArray("seenBy") << QByteArray(R"([{"at": 1}])") << true << "";
    // The id must be an integer: absent, text or a fraction such as 7.5 all throw.
    QTest::newRow("id absent") << QByteArray("id") << QByteArray() << true << "";
    QTest::newRow("id a text") << QByteArray("id") << QByteArray("\"7\"") << true << "";
    QTest::newRow("id a fraction") << QByteArray("id") << QByteArray("7.5") << true << "";
    // The sender is required; absent or null throws.
    QTest::newRow("sender absent") << QByteArray("sender") << QByteArray() << true << "";
    QTest::newRow("sender null") << QByteArray("sender") << QByteArray("null") << true << "";
  }
  void messageKeys() {
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, value);
    QFETCH(bool, fails);
    Json json = parse(kMessage);
    if (value.isEmpty()) {
      json.erase(key.toStdString());
    } else {
      json[key.toStdString()] = Json::parse(value.toStdString());
    }
    if (fails) {
      QVERIFY_THROWS_EXCEPTION(JsonTypeError, ChatMessage::fromJson(json));
      return;
    }
    const ChatMessage m = ChatMessage::fromJson(json);
    // Keys whose rows all fail, id and sender, are left out of the hash; their rows return before
    // this point.
    const QHash<QByteArray, QString> read{{"senderName", m.senderName},
                                          {"body", m.body},
                                          {"delivery", m.delivery},
                                          {"createdAt", QString::number(m.createdAt)},
                                          {"kind", m.inbound ? QStringLiteral("true") : QStringLiteral("false")},
                                          {"seenBy", QString::number(m.seenBy.size())}};
    QTEST(read.value(key), "text");
  }

  void readerWithoutNameOrTime() {
    Json json = parse(kMessage);
    // A reader with no name, or a null one, takes its username as its name, and a missing or null
    // time reads as zero.
    json["seenBy"] = parse(R"([{"username": "mina"}, {"username": "sara", "name": null, "at": null}])");
    QCOMPARE(ChatMessage::fromJson(json).seenBy,
             (QList<SeenBy>{{QStringLiteral("mina"), QStringLiteral("mina"), 0}, {QStringLiteral("sara"), QStringLiteral("sara"), 0}}));
  }

  void oneBadConversationFailsTheList_data() {
    QTest::addColumn<QByteArray>("bad");
    QTest::newRow("participants not a list") << QByteArray(R"({"id": "c-bad", "participants": "sara"})");
    QTest::newRow("no id") << QByteArray(R"({"participants": []})");
    QTest::newRow("not a map") << QByteArray(R"("not a conversation")");
  }

  void oneBadConversationFailsTheList() {
    QFETCH(QByteArray, bad);
    Json list = Json::array();
    // The bad entry sits between two good ones with different ids, so the whole call must throw
    // instead of skipping that entry and keeping the rest.
    list.push_back(parse(kConversation));
    list.push_back(parse(bad.constData()));
    Json last = parse(kConversation);
    last["id"] = "c-2";
    list.push_back(last);
    QVERIFY_THROWS_EXCEPTION(JsonTypeError, conversationsFromJson(list, QStringLiteral("reza")));
    // A top-level object in place of a list also throws, here with an empty user.
    QVERIFY_THROWS_EXCEPTION(JsonTypeError, conversationsFromJson(parse("{}"), QString()));
  }

  void oneBadMessageFailsTheMessages() {
    // The second message has an id but no sender, and the sender-absent row shows that this alone
    // makes it unreadable.
    Json list = Json::array({parse(kMessage), parse(R"({"id": 8})")});
    QVERIFY_THROWS_EXCEPTION(JsonTypeError, messagesFromJson(list));
  }
};

// The .moc include below is needed because the Q_OBJECT class is defined in this .cpp file.
TAVU_TEST_GUILESS_MAIN(ChatRecordsTest)
#include "chat_records_test.moc"
