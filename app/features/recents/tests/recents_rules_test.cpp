// The history's filters, number choices, number keys and the folding of repeated calls, as
// tables of small records.

#include "features/recents/call_filter.h"
#include "features/recents/call_group.h"
#include "features/recents/recent_rows.h"
#include "tests/suites/test_suite.h"

#include <QTest>

using namespace tavu;

namespace {

using Dir = CallRecordDirection;

// All calls share one start time of 10:00, which the voicemail windows below are measured from;
// the record is left unanswered with its other fields at their defaults.
CallRecord makeCall(const QString &id, Dir direction, const QString &number) {
  CallRecord call;
  call.id = id;
  call.direction = direction;
  call.number = number;
  call.startedAt = QDateTime(QDate(2026, 3, 1), QTime(10, 0));
  return call;
}

// A missed call here is just an inbound call that was never marked answered.
CallRecord missedCall(const QString &id, const QString &number) { return makeCall(id, Dir::inbound, number); }

// An answered call lasts 30 s, so the summaries show a duration for it.
CallRecord answeredCall(const QString &id, Dir direction, const QString &number) {
  CallRecord call = makeCall(id, direction, number);
  call.answered = true;
  call.duration = 30;
  return call;
}

// Builds a line of the profile with its id, extension, own number and caller IDs.
PhoneLine line(std::int64_t id, const QString &extension, const QString &number, QList<CallerId> callerIds) {
  PhoneLine l;
  l.id = id;
  l.extension = extension;
  l.number = number;
  l.callerIds = std::move(callerIds);
  return l;
}

// L1 (caller IDs X, Y), L2 (caller IDs Y, Z with a prefix), L3 (no caller IDs, number N).
PhoneProfile threeLines() {
  PhoneProfile profile;
  profile.lines = {line(1, "1001", "", {{"02191001001", ""}, {"02191002002", ""}}),
                   line(2, "1002", "", {{"02191002002", ""}, {"+982191003003", "7"}}),
                   line(3, "1005", "02191005005", {})};
  return profile;
}

// Ids in list order, so comparisons check both which calls were kept and their order.
QStringList idsOf(const QList<CallRecord> &calls) {
  QStringList ids;
  for (const CallRecord &call : calls) ids.append(call.id);
  return ids;
}

// The merged list as text: "H" for a heading, a call's id, "[a b]" for a run.
QString shape(const QList<HistoryItem> &items) {
  QStringList parts;
  for (const HistoryItem &item : items) {
    if (std::holds_alternative<DayHeading>(item)) parts.append(QStringLiteral("H"));
    else if (const auto *call = std::get_if<CallRecord>(&item)) parts.append(call->id);
    else parts.append(QLatin1Char('[') + idsOf(std::get<CallGroup>(item).calls).join(QLatin1Char(' ')) + QLatin1Char(']'));
  }
  return parts.join(QLatin1Char(' '));
}

}  // namespace

// Registers CallFilter so it can be used as a QTest data column.
Q_DECLARE_METATYPE(CallFilter)

class RecentsRulesTest : public QObject {
  Q_OBJECT

 private slots:
  void numberKeyIgnoresFormatCountryCodeAndZeros_data() {
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("key");
    // Traced: blanks and dashes vanish, +98, 0098 and leading zeros drop, so every form of the
    // mobile number keys to 9121234567; 9821 keeps its 98, a bare 0098 or 0000 gives an empty key,
    // and * survives while both # marks are removed.
    QTest::newRow("blanks") << "0912 123 4567" << "9121234567";
    QTest::newRow("national") << "09121234567" << "9121234567";
    QTest::newRow("international") << "+989121234567" << "9121234567";
    QTest::newRow("double zero") << "00989121234567" << "9121234567";
    QTest::newRow("without prefix") << "9121234567" << "9121234567";
    QTest::newRow("short 98 stays") << "9821" << "9821";
    QTest::newRow("only the country code") << "0098" << "";
    QTest::newRow("only zeros") << "0000" << "";
    QTest::newRow("feature code") << "*97" << "*97";
    QTest::newRow("hash first") << "#21#" << "21";
    QTest::newRow("dash") << "021-8877-6655" << "2188776655";
  }
  void numberKeyIgnoresFormatCountryCodeAndZeros() {
    QFETCH(QString, number);
    QFETCH(QString, key);
    QCOMPARE(numberKey(number), key);
  }

  void filterKeepsItsKindOfCall_data() {
    QTest::addColumn<CallFilter>("filter");
    QTest::addColumn<QStringList>("kept");
    // all keeps all seven; incoming keeps the missed call, the answered inbound call, the one a
    // colleague answered and the active call; outgoing keeps out but not internal; recorded keeps
    // only the call with a recording.
    QTest::newRow("all") << CallFilter::all << QStringList{"missed", "in", "colleague", "out", "internal", "recorded", "active"};
    QTest::newRow("missed") << CallFilter::missed << QStringList{"missed"};
    QTest::newRow("incoming includes colleagues' and missed")
        << CallFilter::incoming << QStringList{"missed", "in", "colleague", "active"};
    QTest::newRow("outgoing leaves internal out") << CallFilter::outgoing << QStringList{"out"};
    QTest::newRow("recorded includes internal") << CallFilter::recorded << QStringList{"recorded"};
  }
  void filterKeepsItsKindOfCall() {
    QFETCH(CallFilter, filter);
    QFETCH(QStringList, kept);
    // A missed inbound call with answeredBy set counts as taken by a colleague, so the missed
    // filter leaves it out while incoming keeps it.
    CallRecord colleague = missedCall("colleague", "09351112233");
    colleague.answeredBy = QStringLiteral("Reza");
    CallRecord recorded = answeredCall("recorded", Dir::internal, "1004");
    recorded.recordings = {"mixed"};
    // An active call is inbound and unanswered, yet the missed filter does not keep it.
    CallRecord active = missedCall("active", "09350000000");
    active.active = true;
    const QList<CallRecord> calls{missedCall("missed", "09129876543"), answeredCall("in", Dir::inbound, "09121234567"),
                                  colleague, answeredCall("out", Dir::outbound, "02188776655"),
                                  answeredCall("internal", Dir::internal, "1003"), recorded, active};
    // No directory names and no device contacts, since filtering by kind does not use names.
    const ContactNames names({}, DeviceContacts::empty());
    // The two null pointers mean no number choice and no profile, so no number narrowing applies,
    // and the empty query keeps every call.
    QCOMPARE(idsOf(filterCalls(calls, filter, names, nullptr, nullptr, QString())), kept);
  }

  void searchFindsNamesAndNumbers_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("kept");
    // An empty or blank query keeps all; names match in any case, from the directory or the
    // record's own name; digits match after blanks are dropped and Persian or Arabic-Indic digits
    // are converted, so 12345 hits only the mobile and 97 hits the *97 code.
    QTest::newRow("empty") << "" << QStringList{"reza", "mobile", "code", "named"};
    QTest::newRow("blanks are empty") << "   " << QStringList{"reza", "mobile", "code", "named"};
    QTest::newRow("directory name in any case") << "rEZa" << QStringList{"reza"};
    QTest::newRow("record's name") << "bank" << QStringList{"named"};
    QTest::newRow("digits with a blank") << "123 45" << QStringList{"mobile"};
    QTest::newRow("persian digits") << QString::fromUtf8("۱۲۳۴۵") << QStringList{"mobile"};
    QTest::newRow("arabic-indic digits") << QString::fromUtf8("٩٧") << QStringList{"code"};
    QTest::newRow("feature code") << "*97" << QStringList{"code"};
    QTest::newRow("no match") << "zzz" << QStringList{};
  }
  void searchFindsNamesAndNumbers() {
    QFETCH(QString, query);
    QFETCH(QStringList, kept);
    CallRecord named = answeredCall("named", Dir::inbound, "02155554444");
    named.name = QStringLiteral("Bank Melli");
    const QList<CallRecord> calls{answeredCall("reza", Dir::internal, "1003"),
                                  answeredCall("mobile", Dir::inbound, "09121234567"),
                                  answeredCall("code", Dir::outbound, "*97"), named};
    // Maps extension 1003 to a directory name, which the name search matches.
    const ContactNames names({{"1003", "Reza Karimi"}}, DeviceContacts::empty());
    QCOMPARE(idsOf(filterCalls(calls, CallFilter::all, names, nullptr, nullptr, query)), kept);
  }

  void searchNamesFallBackToTheAddressBook() {
    // The device book is keyed by number key, so +989121234567 finds its entry through the key
    // 9121234567, while the other number has none.
    const DeviceContacts book({{"9121234567", DeviceContact{"Mother", "1"}}});
    const ContactNames names({}, book);
    const QList<CallRecord> calls{answeredCall("a", Dir::inbound, "+989121234567"),
                                  answeredCall("b", Dir::inbound, "09351112233")};
    QCOMPARE(idsOf(filterCalls(calls, CallFilter::all, names, nullptr, nullptr, "moth")), QStringList{"a"});
  }

  void numberChoicesListEachNumberOnce() {
    const PhoneProfile profile = threeLines();
    const QList<NumberChoice> expected{{1, QString("02191001001"), "02191001001"},
                                       {1, QString("02191002002"), "02191002002"},
                                       {2, QString("+982191003003"), "+982191003003"},
                                       {3, std::nullopt, "02191005005"}};
    QCOMPARE(numberChoices(&profile), expected);
    // The key joins the line id and caller ID with a bar, leaving the part after the bar empty
    // when there is no caller ID.
    QCOMPARE(expected[0].key(), QStringLiteral("1|02191001001"));
    QCOMPARE(expected[3].key(), QStringLiteral("3|"));
    // A null profile yields no choices.
    QVERIFY(numberChoices(nullptr).isEmpty());
  }

  void callOnNumber_data() {
    QTest::addColumn<QString>("ourNumber");
    QTest::addColumn<QString>("ourExtension");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("inboundDid");
    QTest::addColumn<int>("choice");  // index into numberChoices(threeLines())
    QTest::addColumn<bool>("on");
    // ourNumber is compared by digits, ignoring blanks, but a +98 number is not equated with the
    // same digits after a leading 0; otherwise a prefix picks the caller ID carrying it, an
    // inbound DID picks by digits, and an extension alone means the line's first caller ID, or the
    // line itself when it has none; extension 2000 belongs to no line.
    QTest::newRow("own number, same digits") << "0219 100 1001" << "" << "" << "" << 0 << true;
    QTest::newRow("own number, other number") << "02191001001" << "" << "" << "" << 1 << false;
    QTest::newRow("+98 against the same digits written with +98") << "+98 21 9100 3003" << "" << "" << "" << 2 << true;
    QTest::newRow("+98 against a leading 0") << "+982191001001" << "" << "" << "" << 0 << false;
    QTest::newRow("prefix picks the caller ID") << "" << "1002" << "7" << "" << 2 << true;
    QTest::newRow("prefix, another choice") << "" << "1002" << "7" << "" << 1 << false;
    QTest::newRow("did picks the caller ID") << "" << "" << "" << "2191002002" << 1 << true;
    QTest::newRow("line without caller IDs") << "" << "1005" << "" << "" << 3 << true;
    QTest::newRow("line with caller IDs: its first") << "" << "1001" << "" << "" << 0 << true;
    QTest::newRow("line with caller IDs: not its second") << "" << "1001" << "" << "" << 1 << false;
    QTest::newRow("nothing picked") << "" << "2000" << "" << "" << 0 << false;
    QTest::newRow("own number, choice without number") << "02191005005" << "1005" << "" << "" << 3 << true;
  }
  void callOnNumber() {
    QFETCH(QString, ourNumber);
    QFETCH(QString, ourExtension);
    QFETCH(QString, prefix);
    QFETCH(QString, inboundDid);
    QFETCH(int, choice);
    QFETCH(bool, on);
    // An empty cell means the field is absent, not an empty string.
    const auto opt = [](const QString &text) { return text.isEmpty() ? std::nullopt : std::optional<QString>(text); };
    CallRecord call = answeredCall("c", Dir::inbound, "09121234567");
    call.ourNumber = opt(ourNumber);
    call.ourExtension = opt(ourExtension);
    call.prefix = opt(prefix);
    call.inboundDid = opt(inboundDid);
    const PhoneProfile profile = threeLines();
    const QList<NumberChoice> choices = numberChoices(&profile);
    QCOMPARE(tavu::callOnNumber(call, &profile, choices[choice]), on);
    // The filter drops exactly the calls that are not on the choice.
    const ContactNames names({}, DeviceContacts::empty());
    QCOMPARE(filterCalls({call}, CallFilter::all, names, &choices[choice], &profile, QString()).size(), on ? 1 : 0);
  }

  void repeatedCallsFold_data() {
    QTest::addColumn<QStringList>("input");  // "H" a heading, else "<id>:<number>"
    QTest::addColumn<QString>("merged");
    QTest::newRow("one number in three forms")
        << QStringList{"H", "a:09121234567", "b:+989121234567", "c:9121234567"} << "H [a b c]";
    QTest::newRow("non-adjacent repeats") << QStringList{"H", "a:1003", "b:1003", "c:1004", "d:1003"} << "H [a b] c d";
    QTest::newRow("a day heading ends a run") << QStringList{"H", "a:1003", "b:1003", "H", "c:1003"} << "H [a b] H c";
    QTest::newRow("two days of one each") << QStringList{"H", "a:1003", "H", "b:1003"} << "H a H b";
    QTest::newRow("feature code is not its digits") << QStringList{"H", "a:*97", "b:97"} << "H a b";
    QTest::newRow("a dash does not matter") << QStringList{"H", "a:021-88776655", "b:02188776655"} << "H [a b]";
    QTest::newRow("compared with the run's first") << QStringList{"H", "a:1003", "b:01003", "c:001003"} << "H [a b c]";
    QTest::newRow("nothing") << QStringList{} << "";
  }
  void repeatedCallsFold() {
    QFETCH(QStringList, input);
    QFETCH(QString, merged);
    QList<DayGrouped<CallRecord>> items;
    for (const QString &entry : input) {
      // Every heading has the same label; only its position matters, since it ends any run before
      // it.
      if (entry == QLatin1String("H")) items.append(DayHeading{"day"});
      else items.append(answeredCall(entry.section(':', 0, 0), Dir::inbound, entry.section(':', 1)));
    }
    QCOMPARE(shape(mergeRepeatedCalls(items)), merged);
  }

  void groupKeyChangesWhenACallJoins() {
    // The key is the latest call's id and the call count, so putting a newer call in front changes
    // it from a+2 to z+3; expandedRuns below holds such keys.
    CallGroup two{{missedCall("a", "1003"), missedCall("b", "1003")}};
    QCOMPARE(two.key(), QStringLiteral("a+2"));
    two.calls.prepend(missedCall("z", "1003"));
    QCOMPARE(two.latest().id, QStringLiteral("z"));
    QCOMPARE(two.key(), QStringLiteral("z+3"));
  }

  void summaryAndIconTellHowTheCallWent_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<bool>("small");
    // Outbound calls that did not connect get a small icon, shown by the last column; the recorded
    // row's 95 s reads as 1 min 35 sec.
    QTest::newRow("active") << "active" << "In progress" << "call-received" << false;
    QTest::newRow("missed") << "missed" << "Missed" << "call-missed" << false;
    QTest::newRow("colleague named") << "colleague" << "Answered by Reza" << "call-received" << false;
    QTest::newRow("colleague unnamed") << "colleague?" << "Answered by a colleague" << "call-received" << false;
    QTest::newRow("busy") << "busy" << "Busy" << "phone-disabled" << true;
    QTest::newRow("no answer") << "noanswer" << "No answer" << "phone-missed" << true;
    QTest::newRow("failed") << "failed" << "Call failed" << "error-outline" << true;
    QTest::newRow("recorded incoming") << "recorded" << "Incoming \u00B7 1 min 35 sec \u00B7 Recorded" << "call-received" << false;
    QTest::newRow("internal without duration") << "internal" << "Internal" << "swap-calls" << false;
    QTest::newRow("outgoing") << "outgoing" << "Outgoing \u00B7 30 sec" << "call-made" << false;
  }
  void summaryAndIconTellHowTheCallWent() {
    QFETCH(QString, kind);
    QFETCH(QString, summary);
    QFETCH(QString, icon);
    QFETCH(bool, small);
    // The base is a missed inbound call of 40 s, kept by the active, missed and colleague rows;
    // the other kinds replace the call entirely.
    CallRecord call = missedCall("c", "09121234567");
    call.duration = 40;
    if (kind == "active") call.active = true;
    if (kind == "colleague") call.answeredBy = QStringLiteral("Reza");
    if (kind == "colleague?") call.answeredBy = QString();
    // The outcomes BUSY, NO ANSWER and CONGESTION map to Busy, No answer and Call failed.
    const auto outbound = [&](const char *outcome) {
      call = makeCall("c", Dir::outbound, "09121234567");
      call.outcome = QString::fromLatin1(outcome);
    };
    if (kind == "busy") outbound("BUSY");
    if (kind == "noanswer") outbound("NO ANSWER");
    if (kind == "failed") outbound("CONGESTION");
    if (kind == "recorded") {
      call = answeredCall("c", Dir::inbound, "09121234567");
      call.duration = 95;
      call.recordings = {"mixed"};
    }
    // Made with makeCall, this internal call is unanswered and has no duration, giving a bare
    // Internal.
    if (kind == "internal") call = makeCall("c", Dir::internal, "1003");
    if (kind == "outgoing") call = answeredCall("c", Dir::outbound, "1004");
    QCOMPARE(callSummary(call), summary);
    // Icon paths take the form icons/<name>.svg, together with the small flag.
    QCOMPARE(directionIcon(call), (DirectionIcon{"icons/" + icon + ".svg", small}));
  }

  void voicemailOfCall_data() {
    QTest::addColumn<QString>("callId");
    QTest::addColumn<QString>("caller");
    QTest::addColumn<QTime>("receivedAt");
    QTest::addColumn<bool>("found");
    // Without a callId a voicemail matches by number key from 10 s before the start to start +
    // duration + 180 s; for this 0 s call at 10:00:00, 09:59:50 and 10:03:00 are inside, 09:59:49
    // and 10:03:05 outside. A matching callId matches at any time and number, while a different
    // callId rules the voicemail out.
    QTest::newRow("window ends at start + duration + 180 s") << "" << "+989121234567" << QTime(10, 3, 5) << false;
    QTest::newRow("inside the window") << "" << "+989121234567" << QTime(10, 2, 59) << true;
    QTest::newRow("last second of the window") << "" << "00989121234567" << QTime(10, 3, 0) << true;
    QTest::newRow("10 s before the start") << "" << "09121234567" << QTime(9, 59, 50) << true;
    QTest::newRow("11 s before the start") << "" << "09121234567" << QTime(9, 59, 49) << false;
    QTest::newRow("other number") << "" << "09121234568" << QTime(10, 1) << false;
    QTest::newRow("the call's id, any time") << "c" << "1003" << QTime(18, 0) << true;
    QTest::newRow("another call's id") << "other" << "09121234567" << QTime(10, 1) << false;
  }
  void voicemailOfCall() {
    QFETCH(QString, callId);
    QFETCH(QString, caller);
    QFETCH(QTime, receivedAt);
    QFETCH(bool, found);
    const CallRecord call = missedCall("c", "09121234567");  // 10:00:00, 0 s
    Voicemail voicemail;
    voicemail.id = QStringLiteral("vm");
    voicemail.callId = callId;
    voicemail.callerNumber = caller;
    voicemail.receivedAt = QDateTime(call.startedAt.date(), receivedAt);
    // A null result means no voicemail belongs to the call.
    QCOMPARE(tavu::voicemailOfCall(call, {voicemail}) != nullptr, found);
    // Outbound calls leave no voicemail.
    QVERIFY(!tavu::voicemailOfCall(makeCall("c", Dir::outbound, "09121234567"), {voicemail}));
  }

  void runRowCountsItsMissedCalls_data() {
    QTest::addColumn<int>("answered");
    QTest::addColumn<bool>("missed");
    QTest::addColumn<QString>("summary");
    // missed is set only when every call of the run was missed; the summary counts the calls and
    // the missed ones, leaving the missed part out at zero.
    QTest::newRow("all missed") << 0 << true << "3 calls \u00B7 3 missed";
    QTest::newRow("one answered") << 1 << false << "3 calls \u00B7 2 missed";
    QTest::newRow("none missed") << 3 << false << "3 calls";
  }
  void runRowCountsItsMissedCalls() {
    QFETCH(int, answered);
    QFETCH(bool, missed);
    QFETCH(QString, summary);
    CallGroup run;
    // The first `answered` calls are answered and the rest missed, all from 1003, so they form one
    // run of three.
    for (int i = 0; i < 3; ++i)
      run.calls.append(i < answered ? answeredCall(QString::number(i), Dir::inbound, "1003")
                                    : missedCall(QString::number(i), "1003"));
    const ContactNames names({{"1003", "Reza Karimi"}}, DeviceContacts::empty());
    RecentsContext context;
    context.names = &names;
    // 1003 is listed as a colleague extension, and the run row shows it as Ext. 1003 beside the
    // directory name.
    context.colleagueExtensions = {"1003"};
    // The run's own key is in expandedRuns, so its row comes out expanded with its three calls
    // attached.
    context.expandedRuns = {run.key()};
    const QList<RecentRow> rows = recentRows({DayHeading{"Today"}, run}, context);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].kind, RecentRow::Kind::Heading);
    const RecentRow &row = rows[1];
    QCOMPARE(row.kind, RecentRow::Kind::Run);
    QCOMPARE(row.name, QStringLiteral("Reza Karimi"));
    QCOMPARE(row.extension, QStringLiteral("Ext. 1003"));
    QCOMPARE(row.count, 3);
    QCOMPARE(row.missed, missed);
    QCOMPARE(row.summary, summary);
    QVERIFY(row.expanded);
    QCOMPARE(row.runCalls.size(), 3);
  }

  void aliasPillShowsTheCallerIdOfThePrefix() {
    // With the profile given, a prefix that matches a caller ID is shown as that caller ID, while
    // an unknown prefix such as 55 is shown as it is.
    const PhoneProfile profile = threeLines();
    const ContactNames names({}, DeviceContacts::empty());
    RecentsContext context;
    context.names = &names;
    context.profile = &profile;
    CallRecord known = answeredCall("a", Dir::inbound, "09121234567");
    known.prefix = QStringLiteral("7");
    known.ourExtension = QStringLiteral("1002");
    CallRecord unknown = answeredCall("b", Dir::inbound, "09351112233");
    unknown.prefix = QStringLiteral("55");
    const QList<RecentRow> rows = recentRows({known, unknown}, context);
    QCOMPARE(rows[0].alias, QStringLiteral("+982191003003"));
    QCOMPARE(rows[1].alias, QStringLiteral("55"));
    // With no name found, the row's name is the remote number and no extension is shown.
    QCOMPARE(rows[0].name, QStringLiteral("09121234567"));
    QVERIFY(rows[0].extension.isEmpty());
  }
};

TAVU_TEST_GUILESS_MAIN(RecentsRulesTest)
#include "recents_rules_test.moc"
