// The phone panel's rules: whether the pad may call and what it says while it may not, the
// colleague's name of a call and the label of its line.
#include "features/calls/phone_panel_rules.h"
#include "tests/suites/test_suite.h"

#include <QTest>

namespace tavu {
namespace {

// The extension is 1000 + id, so line(3) has "1003". The label and number stay empty unless they
// are given.
PhoneLine line(std::int64_t id, const QString &label = {}, const QString &number = {}) {
  PhoneLine l;
  l.id = id;
  l.extension = QString::number(1000 + id);
  l.label = label;
  l.number = number;
  return l;
}

CallInfo callFrom(const QString &remoteNumber, std::int64_t lineId = 1) {
  CallInfo call;
  call.id = QStringLiteral("c1");
  call.lineId = lineId;
  call.remoteNumber = remoteNumber;
  return call;
}

}  // namespace

class PhonePanelRulesTest : public QObject {
  Q_OBJECT

 private slots:
  void padState_data() {
    QTest::addColumn<int>("registration");  // RegistrationStatus
    QTest::addColumn<QString>("error");     // null: none
    QTest::addColumn<int>("lines");         // 1 or 2; the first registered when firstRegistered, else failed;
                                            // the second the other way round
    QTest::addColumn<bool>("firstRegistered");
    QTest::addColumn<int>("senderLine");  // 0: no sender
    QTest::addColumn<bool>("possible");
    QTest::addColumn<QString>("text");
    const QString none;
    // The columns hold ints, so the statuses are stored as ints and cast back in padState.
    const int registered = int(RegistrationStatus::registered), failed = int(RegistrationStatus::failed),
              registering = int(RegistrationStatus::registering);
    // The text follows the registration as a whole; it shows only while the pad may not call.
    QTest::newRow("two lines, the active one registered, the other failed")
        << failed << "Forbidden" << 2 << true << 1 << true << "Not registered (Forbidden)";
    QTest::newRow("two lines, the active one failed, the other registered")
        << registered << none << 2 << false << 1 << false << "Connecting to your phone system…";
    QTest::newRow("the active one failed and so did the whole")
        << failed << "Forbidden" << 2 << false << 1 << false << "Not registered (Forbidden)";
    // Without an error text, the parenthesised reason is dropped.
    QTest::newRow("failed without an error text") << failed << none << 1 << false << 1 << false << "Not registered";
    QTest::newRow("a sender whose line is not listed") << registered << none << 2 << true << 9 << false
                                                      << "Connecting to your phone system…";
    // With one line, its own failed state is ignored and the whole registration alone decides.
    QTest::newRow("one line: the whole decides") << registered << none << 1 << false << 1 << true
                                                 << "Connecting to your phone system…";
    QTest::newRow("two lines without a sender: the whole decides")
        << registered << none << 2 << false << 0 << true << "Connecting to your phone system…";
    // Still registering means the pad may not call.
    QTest::newRow("still registering") << registering << none << 1 << false << 1 << false
                                       << "Connecting to your phone system…";
  }
  void padState() {
    QFETCH(int, registration);
    QFETCH(QString, error);
    QFETCH(int, lines);
    QFETCH(bool, firstRegistered);
    QFETCH(int, senderLine);
    QFETCH(bool, possible);
    QFETCH(QString, text);
    // The transport is always connected here. A null error becomes no error, and the per-line map
    // starts empty and is filled below.
    SipStatus status{TransportStatus::connected, RegistrationStatus(registration),
                     error.isNull() ? std::nullopt : std::optional<QString>(error), {}};
    const auto state = [](bool registered) { return registered ? RegistrationStatus::registered : RegistrationStatus::failed; };
    // The entries and status.lines are given the same per-line state, so the two never disagree.
    QList<LineRegistration> entries{{line(1), firstRegistered}};
    status.lines.insert(1, state(firstRegistered));
    if (lines == 2) {
      entries.append({line(2), !firstRegistered});
      status.lines.insert(2, state(!firstRegistered));
    }
    std::optional<Sender> sender;
    // The sender's line is rebuilt by line() from its id, so for ids 1 and 2 it has the same
    // fields as the listed line.
    if (senderLine) sender = Sender{line(senderLine), std::nullopt};
    QCOMPARE(callingPossible(status, entries, sender), possible);
    // The text is worked out from the status alone, without the entries or the sender.
    QCOMPARE(padStatusText(status), text);
  }

  void colleagueName_data() {
    QTest::addColumn<QString>("remoteNumber");
    QTest::addColumn<QString>("name");  // null: none
    QTest::newRow("an extension in the directory") << "1003" << "Sara Ahmadi";
    // Two colleagues share 1004, and the first one listed wins.
    QTest::newRow("the first of two with that extension") << "1004" << "Reza Karimi";
    QTest::newRow("a number no colleague has") << "09121234567" << QString();
    // The contact stored under 9127654321 is expected to match this formatted number, which has a
    // country prefix and spaces.
    QTest::newRow("a device contact") << "+98 912 765 4321" << "Maryam (mobile)";
    // 1005 is both a colleague and a device contact, and the colleague's name is preferred.
    QTest::newRow("a colleague before a contact") << "1005" << "Ali Rahimi";
  }
  void colleagueName() {
    QFETCH(QString, remoteNumber);
    QFETCH(QString, name);
    const QList<Colleague> colleagues{{QStringLiteral("1003"), QStringLiteral("sara"), QStringLiteral("Sara Ahmadi")},
                                      {QStringLiteral("1004"), QStringLiteral("reza"), QStringLiteral("Reza Karimi")},
                                      {QStringLiteral("1004"), QStringLiteral("old"), QStringLiteral("Old Entry")},
                                      {QStringLiteral("1005"), QStringLiteral("ali"), QStringLiteral("Ali Rahimi")}};
    // Each device contact is keyed by a number and holds a name plus a second string.
    const DeviceContacts contacts({{QStringLiteral("9127654321"), {QStringLiteral("Maryam (mobile)"), QStringLiteral("7")}},
                                   {QStringLiteral("1005"), {QStringLiteral("Ali at home"), QStringLiteral("8")}}});
    const std::optional<QString> found = _colleagueName(callFrom(remoteNumber), colleagues, contacts);
    // A null expected name means the lookup must return nullopt.
    QCOMPARE(found.has_value(), !name.isNull());
    if (found) QCOMPARE(*found, name);
  }

  void lineLabel_data() {
    QTest::addColumn<int>("lines");  // 0: no profile
    QTest::addColumn<int>("callLine");
    QTest::addColumn<QString>("label");  // null: none
    // With only one line, no label is shown.
    QTest::newRow("one line: none") << 1 << 1 << QString();
    QTest::newRow("two lines: the label") << 2 << 1 << "Office";
    // With no label, the line's number is used instead.
    QTest::newRow("no label: the number") << 2 << 2 << "02155501234";
    // With neither a label nor a number, the extension "1003" is used.
    QTest::newRow("neither: the extension") << 3 << 3 << "1003";
    QTest::newRow("a line the profile does not have") << 2 << 7 << QString();
    QTest::newRow("no profile") << 0 << 1 << QString();
  }
  void lineLabel() {
    QFETCH(int, lines);
    QFETCH(int, callLine);
    QFETCH(QString, label);
    std::optional<PhoneProfile> profile;
    if (lines) {
      const QList<PhoneLine> all{line(1, QStringLiteral("Office")), line(2, {}, QStringLiteral("02155501234")), line(3)};
      profile = PhoneProfile{};
      // Takes the first n lines. For example, 2 gives "Office" and the line numbered 02155501234.
      profile->lines = all.mid(0, lines);
    }
    // The remote number plays no part in the label, so only the call's line id matters.
    const std::optional<QString> found = _lineLabel(callFrom(QStringLiteral("1003"), callLine), profile);
    QCOMPARE(found.has_value(), !label.isNull());
    if (found) QCOMPARE(*found, label);
  }
};

}  // namespace tavu

TAVU_TEST_GUILESS_MAIN(tavu::PhonePanelRulesTest)
#include "phone_panel_rules_test.moc"
