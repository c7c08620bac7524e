// The readers of the API's records: the decisions they make once (shown number, direction,
// answered, missed) and the type errors that must reach the screen unchanged.

#include "core/api/call_record.h"
#include "core/api/colleague.h"
#include "core/api/json_read.h"
#include "core/api/phone_profile.h"
#include "core/api/tavu_api_exception.h"
#include "core/api/voicemail.h"
#include "tests/suites/test_metatypes.h"
#include "tests/suites/test_suite.h"

#include <QTest>

using namespace tavu;

namespace {

// Wraps Json::parse for the text fixtures; malformed fixture text throws out of the test before
// any comparison runs.
Json parse(const char *text) { return Json::parse(text); }

// "\/" keeps moc, which reads raw strings as plain code, from taking "//" for a comment.
const char *kProfile = R"({"token":"tok-1",
 "user":{"username":"alice","displayName":"Alice","avatarVersion":2},
 "device":{"id":"dev-1","name":"ALICE-PC"},
 "tenant":{"name":"Acme","branding":{"accentColor":"#1E88E5"}},
 "zeta":1,
 "lines":[{"id":7,"extension":"101","number":"02112345678","label":"Office","trunk":"t1","aliases":["*3",5],
   "callerIds":[{"number":"02112345678","prefix":"*3"},{"number":"02187654321"}],
   "sip":{"wssUrl":"wss:\/\/127.0.0.1:8089\/ws","domain":"pbx.test","username":"101","password":"s3cret",
          "displayName":"Alice","iceServers":[{"urls":["stun:127.0.0.1:3478","turn:127.0.0.1"],"username":"u","port":3478,"none":[]}]}},
  {"id":8,"extension":"102","label":"Chat only line"}],
 "alpha":{"b":1,"a":2}})";

}  // namespace

// Each private slot is one QtTest case; a slot with a _data twin runs once per newRow, and QFETCH
// takes that row's values by the column names and types its addColumn calls declared.
class ApiModelsTest : public QObject {
  Q_OBJECT

 private slots:
  // Reads the full fixture once and checks values from every nested object. The second line has no
  // "sip" object, so it is the case where the SIP account must be empty and the line must not
  // count as registrable.
  void profileReadsEveryField() {
    const PhoneProfile profile = PhoneProfile::fromJson(parse(kProfile));
    QCOMPARE(profile.username, QStringLiteral("alice"));
    QCOMPARE(profile.displayName, QStringLiteral("Alice"));
    QCOMPARE(profile.avatarVersion, 2);
    QCOMPARE(profile.deviceName, QStringLiteral("ALICE-PC"));
    QCOMPARE(profile.tenantName, std::optional<QString>(QStringLiteral("Acme")));
    QCOMPARE(profile.accentColor, std::optional<QString>(QStringLiteral("#1E88E5")));
    QCOMPARE(profile.lines.size(), 2);

    const PhoneLine &office = profile.lines[0];
    // The second caller id has no "prefix" key and is expected with an empty prefix, so a missing
    // prefix reads as empty text rather than as an error.
    QCOMPARE(office.callerIds, (QList<CallerId>{{"02112345678", "*3"}, {"02187654321", ""}}));
    QVERIFY(office.sip);
    // Id 7, label "Office" and the number sit on the line object, not inside "sip", so the SIP
    // account is expected to carry these line values as well.
    QCOMPARE(office.sip->id, 7);
    QCOMPARE(office.sip->label, QStringLiteral("Office"));
    QCOMPARE(office.sip->number, QStringLiteral("02112345678"));
    QCOMPARE(office.sip->password, QStringLiteral("s3cret"));
    QCOMPARE(office.sip->displayName, std::optional<QString>(QStringLiteral("Alice")));
    // A list stands for its first element; other values become text; an empty list names nothing.
    const sipua::IceServer expected{{"urls", "stun:127.0.0.1:3478"}, {"username", "u"}, {"port", "3478"}};
    // Traced from the fixture: urls ["stun:…","turn:…"] keeps only its first entry, the integer
    // port 3478 becomes "3478", and "none":[] yields no entry at all.
    QCOMPARE(office.sip->iceServers, QList<sipua::IceServer>{expected});

    const PhoneLine &chatOnly = profile.lines[1];
    QVERIFY(!chatOnly.sip);
    // The chat-only line has no "number", so shown() falls back to its extension "102"; the office
    // line has one and shows it.
    QCOMPARE(chatOnly.shown(), QStringLiteral("102"));
    QCOMPARE(office.shown(), QStringLiteral("02112345678"));
    QCOMPARE(profile.registrable().size(), 1);
    QCOMPARE(profile.registrable().front().id, 7);
  }

  // The fixture's keys are not in sorted order ("zeta" before "alpha"), so matching them proves
  // raw keeps the source order; "token", the fixture's first key, must be missing from raw.
  void profileRawKeepsOrderWithoutToken() {
    const PhoneProfile profile = PhoneProfile::fromJson(parse(kProfile));
    QStringList keys;
    for (const auto &[key, value] : profile.raw.items()) keys.append(QString::fromStdString(key));
    QCOMPARE(keys, (QStringList{"user", "device", "tenant", "zeta", "lines", "alpha"}));
    // Comparing the dumped text checks that a nested object keeps its key order too ("b" stays
    // before "a").
    QCOMPARE(profile.raw["alpha"].dump(), std::string(R"({"b":1,"a":2})"));
  }

  // Each row is spliced in after the device object, so the empty row means the profile has no
  // "tenant" key at all, while the null row has the key with a null value.
  void profileTenant_data() {
    QTest::addColumn<QString>("tenant");
    QTest::addColumn<std::optional<QString>>("name");
    QTest::addColumn<std::optional<QString>>("accent");
    const std::optional<QString> none;
    QTest::newRow("absent") << "" << none << none;
    QTest::newRow("null") << R"(,"tenant":null)" << none << none;
    QTest::newRow("no branding") << R"(,"tenant":{"name":"Acme"})" << std::optional<QString>("Acme") << none;
    QTest::newRow("branding without colour") << R"(,"tenant":{"branding":{}})" << none << none;
    QTest::newRow("both") << R"(,"tenant":{"name":"Acme","branding":{"accentColor":"#112233"}})"
                          << std::optional<QString>("Acme") << std::optional<QString>("#112233");
  }
  void profileTenant() {
    QFETCH(QString, tenant);
    QFETCH(std::optional<QString>, name);
    QFETCH(std::optional<QString>, accent);
    // The smallest accepted profile: user and device only; %1 adds the row's fragment, leading
    // comma included.
    const QString text = QStringLiteral(R"({"user":{"username":"a","displayName":"A"},"device":{"id":"d","name":"n"}%1})").arg(tenant);
    const PhoneProfile profile = PhoneProfile::fromJson(Json::parse(text.toStdString()));
    QCOMPARE(profile.tenantName, name);
    QCOMPARE(profile.accentColor, accent);
    // With no "avatarVersion" and no "lines" in any row, the reader must default to 0 and an empty
    // list instead of failing.
    QCOMPARE(profile.avatarVersion, 0);
    QVERIFY(profile.lines.isEmpty());
  }

  // Each row breaks one required key or type; the reader must fail with its own type error.
  void profileTypeErrors_data() {
    QTest::addColumn<QString>("json");
    QTest::newRow("not an object") << R"([])";
    QTest::newRow("user missing") << R"({"device":{"id":"d","name":"n"}})";
    QTest::newRow("user a text") << R"({"user":"alice","device":{"id":"d","name":"n"}})";
    QTest::newRow("username a number") << R"({"user":{"username":1,"displayName":"A"},"device":{"id":"d","name":"n"}})";
    // 3.0 has a whole value but is still rejected, so avatarVersion must be a JSON integer, not
    // just a number.
    QTest::newRow("avatarVersion a double") << R"({"user":{"username":"a","displayName":"A","avatarVersion":3.0},"device":{"id":"d","name":"n"}})";
    QTest::newRow("device id missing") << R"({"user":{"username":"a","displayName":"A"},"device":{"name":"n"}})";
    QTest::newRow("device missing") << R"({"user":{"username":"a","displayName":"A"}})";
    QTest::newRow("lines not a list") << R"({"user":{"username":"a","displayName":"A"},"device":{"id":"d","name":"n"},"lines":{}})";
    QTest::newRow("line not an object") << R"({"user":{"username":"a","displayName":"A"},"device":{"id":"d","name":"n"},"lines":[7]})";
    QTest::newRow("line id a text") << R"({"user":{"username":"a","displayName":"A"},"device":{"id":"d","name":"n"},"lines":[{"id":"7","extension":"1"}]})";
    QTest::newRow("line extension missing") << R"({"user":{"username":"a","displayName":"A"},"device":{"id":"d","name":"n"},"lines":[{"id":7}]})";
    QTest::newRow("caller id number missing") << R"({"user":{"username":"a","displayName":"A"},"device":{"id":"d","name":"n"},"lines":[{"id":7,"extension":"1","callerIds":[{"prefix":"*1"}]}]})";
    QTest::newRow("sip password missing") << R"({"user":{"username":"a","displayName":"A"},"device":{"id":"d","name":"n"},"lines":[{"id":7,"extension":"1","sip":{"wssUrl":"w","domain":"d","username":"u"}}]})";
    // Unlike "urls", where a list stands for its first element, an ICE server given as bare text
    // is a type error; each entry must be an object.
    QTest::newRow("ice server a text") << R"({"user":{"username":"a","displayName":"A"},"device":{"id":"d","name":"n"},"lines":[{"id":7,"extension":"1","sip":{"wssUrl":"w","domain":"d","username":"u","password":"p","iceServers":["stun:x"]}}]})";
    QTest::newRow("tenant name a number") << R"({"user":{"username":"a","displayName":"A"},"device":{"id":"d","name":"n"},"tenant":{"name":5}})";
  }
  // Only JsonTypeError sets the flag. A TavuApiException fails with its own message, another
  // exception escapes to QtTest as an error, and no exception leaves the flag false so QVERIFY
  // fails.
  void profileTypeErrors() {
    QFETCH(QString, json);
    const Json value = Json::parse(json.toStdString());
    bool typeError = false;
    try {
      PhoneProfile::fromJson(value);
    } catch (const JsonTypeError &) {
      typeError = true;
    } catch (const TavuApiException &) {
      QFAIL("a reader's failure must not be an API error");
    }
    QVERIFY(typeError);
  }

  // The rows mark where the prefix is used: an 11-character number with a leading 0, a 12-digit
  // number starting 98, or the same after "+". One digit more or fewer, "00", a second 0, an
  // extension or an empty prefix all leave the number unchanged.
  void dialTarget_data() {
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("dialled");
    QTest::newRow("leading 0") << "*3" << "09121234567" << "*309121234567";
    QTest::newRow("leading 98") << "*3" << "989121234567" << "*3989121234567";
    QTest::newRow("leading +98") << "*3" << "+989121234567" << "*3+989121234567";
    QTest::newRow("extension") << "*3" << "101" << "101";
    QTest::newRow("one digit short") << "*3" << "0912123456" << "0912123456";
    QTest::newRow("one digit long") << "*3" << "091212345678" << "091212345678";
    QTest::newRow("starts 00") << "*3" << "00989121234567" << "00989121234567";
    QTest::newRow("zero after the trunk code") << "*3" << "00121234567" << "00121234567";
    QTest::newRow("no prefix") << "" << "09121234567" << "09121234567";
  }
  void dialTarget() {
    QFETCH(QString, prefix);
    QFETCH(QString, number);
    QFETCH(QString, dialled);
    // The caller id's own number stays fixed; only the prefix and the number being dialled vary
    // from row to row.
    QCOMPARE((CallerId{QStringLiteral("02100000000"), prefix}.dialTarget(number)), dialled);
  }

  // Only ASCII digits are kept: the dial string goes to the SIP side as it is.
  void digits() { QCOMPARE(CallerId::digits(QStringLiteral("+98 (912) 123-45۶7")), QStringLiteral("98912123457")); }

  // Presence comes from "presence" and "status" together. "available" with status busy gives
  // occupied, "ringing" with dnd gives dnd, "offline" ignores the status, and an unknown name, a
  // missing key or other letter case gives unknown.
  void presence_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<Presence>("expected");
    QTest::newRow("available, status busy") << R"("presence":"available","status":"busy")" << Presence::occupied;
    QTest::newRow("busy, status busy") << R"("presence":"busy","status":"busy")" << Presence::busy;
    QTest::newRow("ringing, status dnd") << R"("presence":"ringing","status":"dnd")" << Presence::dnd;
    QTest::newRow("unknown name, status dnd") << R"("presence":"away","status":"dnd")" << Presence::unknown;
    QTest::newRow("missing, status busy") << R"("status":"busy")" << Presence::unknown;
    QTest::newRow("offline, no status") << R"("presence":"offline")" << Presence::offline;
    QTest::newRow("offline, other status") << R"("presence":"offline","status":"available")" << Presence::offline;
    QTest::newRow("case matters") << R"("presence":"Available")" << Presence::unknown;
  }
  void presence() {
    QFETCH(QString, entry);
    QFETCH(Presence, expected);
    // The fixed keys are the ones colleagueTypeErrors shows to be required; %1 adds only the row's
    // presence and status keys, so avatarVersion and lastSeenAt must take their 0 defaults.
    const QString text = QStringLiteral(R"({"extensionId":12,"extension":"102","username":"bob","displayName":"Bob",%1})").arg(entry);
    const Colleague colleague = Colleague::fromJson(Json::parse(text.toStdString()));
    QCOMPARE(colleague.presence, expected);
    QCOMPARE(colleague.avatarVersion, 0);
    QCOMPARE(colleague.lastSeenAt, 0);
  }

  // extensionId must be an integer and extension a text, with neither type converted; lastSeenAt
  // 1.5 is rejected, so it must be an integer when present.
  void colleagueTypeErrors_data() {
    QTest::addColumn<QString>("json");
    QTest::newRow("extensionId missing") << R"({"extension":"1","username":"u","displayName":"U"})";
    QTest::newRow("extensionId a text") << R"({"extensionId":"1","extension":"1","username":"u","displayName":"U"})";
    QTest::newRow("extension a number") << R"({"extensionId":1,"extension":1,"username":"u","displayName":"U"})";
    QTest::newRow("lastSeenAt a double") << R"({"extensionId":1,"extension":"1","username":"u","displayName":"U","lastSeenAt":1.5})";
  }
  void colleagueTypeErrors() {
    QFETCH(QString, json);
    QVERIFY_THROWS_EXCEPTION(JsonTypeError, Colleague::fromJson(Json::parse(json.toStdString())));
  }

  // Checks the conversions: timestamp 1765000000.9 keeps only its whole seconds, duration 12.7
  // becomes 12, and status "new" sets isNew. The empty listenedBy object still becomes an entry,
  // with an empty name and time 0.
  void voicemailReadsEveryField() {
    const Voicemail vm = Voicemail::fromJson(parse(
        R"({"id":"vm-1","callerNumber":"09121234567","callerName":"Ali","timestamp":1765000000.9,"duration":12.7,
            "status":"new","mailboxName":"Alice","mailbox":"101","callId":"1765000000.55","internal":true,
            "callerLabel":"Shop","listenedBy":[{"name":"Bob","at":1765000100},{}]})"));
    QCOMPARE(vm.id, QStringLiteral("vm-1"));
    QCOMPARE(vm.receivedAt, QDateTime::fromSecsSinceEpoch(1765000000));
    // The time is in local time, matching what QDateTime::fromSecsSinceEpoch gives by default.
    QCOMPARE(vm.receivedAt.timeSpec(), Qt::LocalTime);
    QCOMPARE(vm.duration, 12);
    QVERIFY(vm.isNew);
    QVERIFY(vm.internal);
    QCOMPARE(vm.callerLabel, QStringLiteral("Shop"));
    QCOMPARE(vm.listenedBy.size(), 2);
    QCOMPARE(vm.listenedBy[0].name, QStringLiteral("Bob"));
    QCOMPARE(vm.listenedBy[0].at, QDateTime::fromSecsSinceEpoch(1765000100));
    QCOMPARE(vm.listenedBy[1].name, QString());
    QCOMPARE(vm.listenedBy[1].at, QDateTime::fromSecsSinceEpoch(0));
  }

  void voicemailDefaults() {
    // Status "read" is not new, and a null callerName reads as empty text rather than as a type
    // error.
    const Voicemail vm = Voicemail::fromJson(parse(R"({"id":"vm-2","timestamp":-1.9,"status":"read","callerName":null})"));
    QCOMPARE(vm.receivedAt, QDateTime::fromSecsSinceEpoch(-1));  // cut toward zero, not down
    QVERIFY(!vm.isNew);
    QVERIFY(!vm.internal);
    QCOMPARE(vm.callerName, QString());
    QCOMPARE(vm.duration, 0);
    QVERIFY(vm.listenedBy.isEmpty());
    // The timestamp is required and must be a JSON number (a numeric text fails), and the id must
    // be text. A call record, by contrast, accepts a numeric id.
    QVERIFY_THROWS_EXCEPTION(JsonTypeError, Voicemail::fromJson(parse(R"({"id":"vm-3"})")));
    QVERIFY_THROWS_EXCEPTION(JsonTypeError, Voicemail::fromJson(parse(R"({"id":"vm-3","timestamp":"1765000000"})")));
    QVERIFY_THROWS_EXCEPTION(JsonTypeError, Voicemail::fromJson(parse(R"({"id":3,"timestamp":1})")));
  }

  // One row per decision of the call-record reader. Own extensions: 101 and 102.
  void callRecord_data() {
    QTest::addColumn<QString>("json");
    QTest::addColumn<CallRecordDirection>("direction");
    QTest::addColumn<QString>("number");
    QTest::addColumn<std::optional<QString>>("prefix");
    QTest::addColumn<std::optional<QString>>("name");
    QTest::addColumn<std::optional<QString>>("answeredBy");
    QTest::addColumn<bool>("answered");
    QTest::addColumn<bool>("missed");
    QTest::addColumn<std::optional<QString>>("ourExtension");
    using D = CallRecordDirection;
    // none and some() keep the rows short; some() reads the literal as UTF-8.
    const std::optional<QString> none;
    auto some = [](const char *text) { return std::optional<QString>(QString::fromUtf8(text)); };

    // An "internal" leg from an outside number to own 101 becomes inbound. With no answer data it
    // counts as missed, and the origin name is trimmed from "  Ali  " to "Ali".
    QTest::newRow("internal leg from outside to own is inbound, named")
        << R"("direction":"internal","callerNumber":"09121234567","destinationNumber":"101","originName":"  Ali  ")"
        << D::inbound << "09121234567" << none << some("Ali") << none << false << true << some("101");
    // An empty direction is classified the same way, and a name of only spaces becomes no name.
    QTest::newRow("reclassified with blank name has none")
        << R"("direction":"","callerNumber":"09121234567","destinationNumber":"101","originName":"   ")"
        << D::inbound << "09121234567" << none << none << none << false << true << some("101");
    // A direction the server sends as inbound (in any letter case) drops originName, even when one
    // is present.
    QTest::newRow("server inbound never carries a name")
        << R"("direction":"INBOUND","callerNumber":"09121234567","destinationNumber":"101","originName":"Ali")"
        << D::inbound << "09121234567" << none << none << none << false << true << some("101");
    // Both ends are own extensions, so the leg stays internal and is not missed.
    QTest::newRow("internal between own extensions stays internal")
        << R"("direction":"internal","callerNumber":"102","destinationNumber":"101")"
        << D::internal << "102" << none << none << none << false << false << some("101");
    // The prefix "*3" is split off the destination, and the rest, 09121234567, is shown as the
    // number.
    QTest::newRow("outbound with alias prefix to a mobile")
        << R"("direction":"outbound","callerNumber":"101","destinationNumber":"*309121234567")"
        << D::outbound << "09121234567" << some("*3") << none << none << false << false << some("101");
    // After "*3" only "1234" would be left, so nothing is split off and the whole destination is
    // shown.
    QTest::newRow("alias prefix before an extension stays whole")
        << R"("direction":"outbound","callerNumber":"101","destinationNumber":"*31234")"
        << D::outbound << "*31234" << none << none << none << false << false << some("101");
    // The destination is own extension 102, so a shown number is taken from "numbers".
    // "+982100000000" is chosen over "102", over the text equal to callerNumber and over "abc".
    // ourExtension is the own destination, 102.
    QTest::newRow("outbound to own extension falls back to numbers")
        << R"("direction":"outbound","callerNumber":"09120000000","destinationNumber":"102",
              "numbers":["102","09120000000","abc","+982100000000","0211"])"
        << D::outbound << "+982100000000" << none << none << none << false << false << some("102");
    // Nothing in "numbers" is usable, so the caller number is shown. "101" there does not set
    // ourExtension.
    QTest::newRow("without a usable number the caller is shown")
        << R"("direction":"outbound","callerNumber":"09120000000","destinationNumber":"","numbers":["101","x1"])"
        << D::outbound << "09120000000" << none << none << none << false << false << none;
    // When the number to show is empty, the text "Unknown" is shown instead.
    QTest::newRow("empty shown number is Unknown")
        << R"("direction":"inbound","callerNumber":"","destinationNumber":"101")"
        << D::inbound << "Unknown" << none << none << none << false << true << some("101");
    // Own 101 was rung (103 as an integer is also accepted). The non-object "x" and the
    // blank-named 104 are passed over, and " Bob " is trimmed. Although the disposition is
    // ANSWERED, a colleague's answer sets neither answered nor missed.
    QTest::newRow("colleague answered, name trimmed")
        << R"("direction":"inbound","callerNumber":"0912","destinationNumber":"900","rungExtensions":["101",103],
              "answeredBy":["x",{"name":"  ","extension":"104"},{"name":" Bob ","extension":"103"}],"disposition":"ANSWERED")"
        << D::inbound << "0912" << none << none << some("Bob") << false << false << some("101");
    // With no name, answeredBy is present but empty, so the record still counts as answered by a
    // colleague and is not missed.
    QTest::newRow("colleague answered without a name")
        << R"("direction":"inbound","callerNumber":"0912","rungExtensions":["102"],"answeredBy":[{"extension":"103"}])"
        << D::inbound << "0912" << none << none << some("") << false << false << some("102");
    // An answer from own extension 101 (given as an integer) is not a colleague's, so the
    // disposition decides, and lowercase "answered" counts.
    QTest::newRow("own extension answered: disposition decides")
        << R"("direction":"inbound","callerNumber":"0912","rungExtensions":["101"],
              "answeredBy":[{"name":"Me","extension":101}],"disposition":"answered")"
        << D::inbound << "0912" << none << none << none << true << false << some("101");
    // Bob answered on 103, but no own extension was rung, so his answer is not reported. The
    // outcome "No Answer" makes the call missed, and no own extension appears.
    QTest::newRow("not rung on own extension: not a colleague's answer")
        << R"("direction":"inbound","callerNumber":"0912","rungExtensions":["103"],"answeredBy":[{"name":"Bob","extension":"103"}],"outcome":"No Answer")"
        << D::inbound << "0912" << none << none << none << false << true << none;
    // "No answer" is matched in any letter case.
    QTest::newRow("outcome no answer in any case")
        << R"("direction":"inbound","callerNumber":"0912","outcome":"nO aNsWeR")"
        << D::inbound << "0912" << none << none << none << false << true << none;
    // An outcome that contains "answer" counts as answered. "No Answer" also contains "answer", so
    // it must be tested first.
    QTest::newRow("outcome containing answer")
        << R"("direction":"inbound","callerNumber":"0912","outcome":"Answered elsewhere")"
        << D::inbound << "0912" << none << none << none << true << false << none;
    // Neither callerNumber nor sourceNumber is own, so ourExtension comes from dialedExtensions,
    // where the integer 102 reads as "102".
    QTest::newRow("our extension from dialed extensions")
        << R"("direction":"outbound","callerNumber":"5","sourceNumber":"6","destinationNumber":"0912","dialedExtensions":[102])"
        << D::outbound << "0912" << none << none << none << false << false << some("102");
  }
  void callRecord() {
    QFETCH(QString, json);
    QFETCH(CallRecordDirection, direction);
    QFETCH(QString, number);
    QFETCH(std::optional<QString>, prefix);
    QFETCH(std::optional<QString>, name);
    QFETCH(std::optional<QString>, answeredBy);
    QFETCH(bool, answered);
    QFETCH(bool, missed);
    QFETCH(std::optional<QString>, ourExtension);
    // Every row gets the two required keys, id and startedAt; %1 appends the row's fields after
    // them.
    QString text = QStringLiteral(R"({"id":"c1","startedAt":1765000000,%1})").arg(json);
    // The own set matches the note above the rows: 101 and 102.
    const QSet<QString> own{QStringLiteral("101"), QStringLiteral("102")};
    const CallRecord record = CallRecord::fromJson(Json::parse(text.toStdString()), own);
    QCOMPARE(record.direction, direction);
    QCOMPARE(record.number, number);
    QCOMPARE(record.prefix, prefix);
    QCOMPARE(record.name, name);
    QCOMPARE(record.answeredBy, answeredBy);
    QCOMPARE(record.answered, answered);
    QCOMPARE(record.missed(), missed);
    QCOMPARE(record.ourExtension, ourExtension);
  }

  // A numeric id keeps its exact text form, startedAt .99 and duration 30.5 keep their whole part,
  // "answered" is stored as "ANSWERED", an empty ourNumber becomes no value, and recordings keep
  // their order.
  void callRecordFields() {
    const CallRecord record = CallRecord::fromJson(
        parse(R"({"id":1765000000.55,"startedAt":1765000000.99,"duration":30.5,"active":true,"outcome":"answered",
                  "ourNumber":"","inboundDid":"02112345678","recordings":["mixed","in"],"direction":"inbound","callerNumber":"1"})"),
        {});
    QCOMPARE(record.id, QStringLiteral("1765000000.55"));
    QCOMPARE(record.startedAt, QDateTime::fromSecsSinceEpoch(1765000000));
    QCOMPARE(record.duration, 30);
    QVERIFY(record.active);
    QVERIFY(!record.missed());
    QCOMPARE(record.outcome, QStringLiteral("ANSWERED"));
    QCOMPARE(record.ourNumber, std::nullopt);
    QCOMPARE(record.inboundDid, std::optional<QString>(QStringLiteral("02112345678")));
    QCOMPARE(record.recordings, (QStringList{"mixed", "in"}));
    // An integer id such as 101 becomes "101" with no decimal part.
    QCOMPARE(CallRecord::fromJson(parse(R"({"id":101,"startedAt":0})"), {}).id, QStringLiteral("101"));
  }

  // Elements of numbers and recordings must be texts, direction must be a text and active a
  // boolean; none of them is converted.
  void callRecordTypeErrors_data() {
    QTest::addColumn<QString>("json");
    QTest::newRow("startedAt missing") << R"({"id":"c"})";
    QTest::newRow("id missing") << R"({"startedAt":1})";
    QTest::newRow("non-text number") << R"({"id":"c","startedAt":1,"numbers":["1",2]})";
    QTest::newRow("non-text recording") << R"({"id":"c","startedAt":1,"recordings":[{}]})";
    QTest::newRow("direction a number") << R"({"id":"c","startedAt":1,"direction":1})";
    QTest::newRow("active a text") << R"({"id":"c","startedAt":1,"active":"yes"})";
  }
  void callRecordTypeErrors() {
    QFETCH(QString, json);
    QVERIFY_THROWS_EXCEPTION(JsonTypeError, CallRecord::fromJson(Json::parse(json.toStdString()), {}));
  }

  // notConnected() gives a reason only for finished outbound or internal calls: busy gives "busy",
  // no answer gives "noAnswer", and FAILED or congestion give "failed". An inbound call, an active
  // call or another outcome gives none.
  void notConnected_data() {
    QTest::addColumn<QString>("json");
    QTest::addColumn<std::optional<QString>>("expected");
    const std::optional<QString> none;
    QTest::newRow("busy") << R"("direction":"outbound","outcome":"busy")" << std::optional<QString>("busy");
    QTest::newRow("no answer") << R"("direction":"outbound","outcome":"No Answer")" << std::optional<QString>("noAnswer");
    QTest::newRow("failed") << R"("direction":"internal","outcome":"FAILED")" << std::optional<QString>("failed");
    QTest::newRow("congestion") << R"("direction":"outbound","outcome":"congestion")" << std::optional<QString>("failed");
    QTest::newRow("inbound busy") << R"("direction":"inbound","outcome":"BUSY")" << none;
    QTest::newRow("active") << R"("direction":"outbound","outcome":"BUSY","active":true)" << none;
    QTest::newRow("other outcome") << R"("direction":"outbound","outcome":"CANCEL")" << none;
  }
  void notConnected() {
    QFETCH(QString, json);
    QFETCH(std::optional<QString>, expected);
    const QString text = QStringLiteral(R"({"id":"c","startedAt":1,%1})").arg(json);
    const CallRecord record = CallRecord::fromJson(Json::parse(text.toStdString()), {});
    QCOMPARE(record.notConnected(), expected);
  }

  // The text form used for ids. Texts lose their quotes, integers keep every digit up to the
  // largest unsigned 64-bit value, a whole double keeps ".0", a fraction keeps its exact digits,
  // and null and true are written as those words.
  void textForm_data() {
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("text");
    QTest::newRow("text") << R"("101")" << "101";
    QTest::newRow("integer") << "101" << "101";
    QTest::newRow("negative") << "-5" << "-5";
    QTest::newRow("big unsigned") << "18446744073709551615" << "18446744073709551615";
    QTest::newRow("whole double") << "101.0" << "101.0";
    QTest::newRow("fraction") << "1765000000.55" << "1765000000.55";
    QTest::newRow("null") << "null" << "null";
    QTest::newRow("true") << "true" << "true";
  }
  void textForm() {
    QFETCH(QString, json);
    QFETCH(QString, text);
    QCOMPARE(json::textForm(Json::parse(json.toStdString())), text);
  }

  // error(), toString() and what() all carry the same message. With no body passed, body() stays
  // empty even though a status code is set.
  void apiExceptionTextIsItsMessage() {
    const TavuApiException error(QStringLiteral("Tavu returned 502."), 502);
    QCOMPARE(error.toString(), QStringLiteral("Tavu returned 502."));
    QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("Tavu returned 502."));
    QCOMPARE(error.statusCode(), std::optional<int>(502));
    QVERIFY(!error.body());
  }
};

TAVU_TEST_GUILESS_MAIN(ApiModelsTest)
#include "api_models_test.moc"
