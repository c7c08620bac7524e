// The home shell's rules as tables: which sections are listed and shown for the width and the
// session, what a narrow window shows, the badges, the account chip's colour and texts, and the
// account menu's rows.

#include "features/shell/account_look.h"
#include "features/shell/home_sections.h"
#include "features/shell/home_shell_model.h"
#include "tests/suites/test_suite.h"

#include <QTest>

using namespace tavu;

namespace {

using S = AppSection;

// Builds a PhoneLine from an id, an extension and an optional number and label, leaving its other
// fields default-constructed; the chip, subtitle and account-menu tables all build their lines
// through it.
PhoneLine line(std::int64_t id, const QString &extension, const QString &number = {}, const QString &label = {}) {
  PhoneLine l;
  l.id = id;
  l.extension = extension;
  l.number = number;
  l.label = label;
  return l;
}

QList<LineRegistration> registrations(const QList<bool> &registered) {
  QList<LineRegistration> lines;
  for (qsizetype i = 0; i < registered.size(); ++i)
    lines.append({line(i + 1, QString::number(1001 + i)), registered.at(i)});
  return lines;
}

// A SipStatus with only the overall registration set and an empty per-line map, so in the chip
// table each line's state comes from the LineRegistration flags alone.
SipStatus overall(RegistrationStatus registration) {
  SipStatus status;
  status.registration = registration;
  return status;
}

// The expected colours of the chip and the menu rows; QCOMPARE on QColor makes each table row
// match one of these exactly.
const QColor kGreen(0x13804A), kAmber(0xFFB43A), kRed(0xD23B3B), kGrey(0x7F829F);

}  // namespace

class HomeRulesTest : public QObject {
  Q_OBJECT

 private slots:
  // The wide flag stands for the 900 px threshold, as the row names show: 899 px is narrow and 900
  // px is wide. With server features both widths list the same four sections; without them a
  // narrow window lists the keypad and the settings, and a wide one only the settings.
  void listedSections_data() {
    QTest::addColumn<bool>("wide");
    QTest::addColumn<bool>("serverFeatures");
    QTest::addColumn<QList<AppSection>>("listed");
    QTest::newRow("899 px with server features") << false << true
                                                 << QList<S>{S::Recents, S::Contacts, S::Voicemail, S::Settings};
    QTest::newRow("900 px with server features") << true << true
                                                 << QList<S>{S::Recents, S::Contacts, S::Voicemail, S::Settings};
    QTest::newRow("narrow without server features") << false << false << QList<S>{S::Keypad, S::Settings};
    QTest::newRow("wide without server features") << true << false << QList<S>{S::Settings};
  }
  void listedSections() {
    QFETCH(bool, wide);
    QFETCH(bool, serverFeatures);
    QFETCH(QList<AppSection>, listed);
    // The whole list is compared, so the order of the sections matters as well as which ones are
    // listed.
    QCOMPARE(tavu::listedSections(wide, serverFeatures), listed);
  }

  // In every row, a section that is not listed falls back to the first entry that listedSections
  // gives for the same width and features: Recents with server features, Keypad when narrow
  // without them, and Settings when wide without them.
  void shownSection_data() {
    QTest::addColumn<AppSection>("current");
    QTest::addColumn<bool>("wide");
    QTest::addColumn<bool>("serverFeatures");
    QTest::addColumn<AppSection>("shown");
    QTest::newRow("a listed section shows") << S::Contacts << true << true << S::Contacts;
    QTest::newRow("the keypad in a wide window shows the calls") << S::Keypad << true << true << S::Recents;
    // Narrow with server features shows Recents for the keypad, while narrowWindow below gives the
    // KeypadPage face, so the keypad page covers the calls rather than replacing them.
    QTest::newRow("the keypad in a narrow window is not listed: the calls under the keypad page")
        << S::Keypad << false << true << S::Recents;
    QTest::newRow("wide without server features: the settings") << S::Keypad << true << false << S::Settings;
    QTest::newRow("wide without server features, the calls: the settings") << S::Recents << true << false
                                                                            << S::Settings;
    QTest::newRow("narrow without server features, the calls: the keypad") << S::Recents << false << false
                                                                           << S::Keypad;
    QTest::newRow("narrow without server features, the inbox: the keypad") << S::Voicemail << false << false
                                                                           << S::Keypad;
    QTest::newRow("narrow without server features, the settings stay") << S::Settings << false << false
                                                                       << S::Settings;
  }
  void shownSection() {
    QFETCH(AppSection, current);
    QFETCH(bool, wide);
    QFETCH(bool, serverFeatures);
    QFETCH(AppSection, shown);
    QCOMPARE(tavu::shownSection(current, wide, serverFeatures), shown);
  }

  // narrowFace picks KeypadPage, Call or Section; the face travels as an int because the column is
  // declared int.
  void narrowWindow_data() {
    QTest::addColumn<AppSection>("current");
    QTest::addColumn<bool>("serverFeatures");
    QTest::addColumn<bool>("call");
    QTest::addColumn<int>("face");
    QTest::addColumn<bool>("dialButton");
    const int page = int(NarrowFace::KeypadPage), call = int(NarrowFace::Call), section = int(NarrowFace::Section);
    QTest::newRow("the calls with the dial button") << S::Recents << true << false << section << true;
    QTest::newRow("the contacts with the dial button") << S::Contacts << true << false << section << true;
    QTest::newRow("the inbox without it") << S::Voicemail << true << false << section << false;
    QTest::newRow("the settings without it") << S::Settings << true << false << section << false;
    QTest::newRow("the keypad page") << S::Keypad << true << false << page << false;
    // A call replaces whatever face would otherwise show, including the keypad page in the next
    // row.
    QTest::newRow("a call replaces the section") << S::Recents << true << true << call << false;
    QTest::newRow("a call replaces the keypad page") << S::Keypad << true << true << call << false;
    // Without server features a narrow window lists the keypad, so it shows as an ordinary section
    // with no keypad page and no dial button.
    QTest::newRow("without server features the keypad is a section") << S::Keypad << false << false << section
                                                                     << false;
  }
  void narrowWindow() {
    QFETCH(AppSection, current);
    QFETCH(bool, serverFeatures);
    QFETCH(bool, call);
    QFETCH(int, face);
    QFETCH(bool, dialButton);
    const NarrowFace shownFace = narrowFace(current, serverFeatures, call);
    QCOMPARE(int(shownFace), face);
    // The dial button is judged against the section a narrow window shows (wide is false). For the
    // keypad with features that section is Recents, yet the button is off because the face is
    // KeypadPage; in this table only the Section face over Recents or Contacts shows it.
    QCOMPARE(showsDialButton(shownFace, tavu::shownSection(current, false, serverFeatures)), dialButton);
  }

  // The inbox badge sums voicemail, feedback and chat (3 + 1 + 2 = 6), and the calls badge carries
  // only the missed count.
  void badges_data() {
    QTest::addColumn<int>("voicemail");
    QTest::addColumn<int>("feedback");
    QTest::addColumn<int>("chat");
    QTest::addColumn<int>("missed");
    QTest::addColumn<int>("inbox");
    QTest::addColumn<int>("calls");
    QTest::newRow("nothing new") << 0 << 0 << 0 << 0 << 0 << 0;
    QTest::newRow("three voicemails, one feedback, two chats") << 3 << 1 << 2 << 0 << 6 << 0;
    QTest::newRow("missed calls only on the calls") << 0 << 0 << 0 << 4 << 0 << 4;
    QTest::newRow("both") << 1 << 0 << 0 << 2 << 1 << 2;
  }
  void badges() {
    QFETCH(int, voicemail);
    QFETCH(int, feedback);
    QFETCH(int, chat);
    QFETCH(int, missed);
    QFETCH(int, inbox);
    QFETCH(int, calls);
    // Aggregate order: voicemail, feedback, chat, missed.
    const BadgeCounts counts{voicemail, feedback, chat, missed};
    QCOMPARE(sectionBadge(S::Voicemail, counts), inbox);
    QCOMPARE(sectionBadge(S::Recents, counts), calls);
    // Sections without a count of their own always badge 0, whatever the counts.
    for (S other : {S::Keypad, S::Contacts, S::Settings}) QCOMPARE(sectionBadge(other, counts), 0);
    // The wide list with features is Recents, Contacts, Voicemail, Settings, so index 0 is the
    // calls and index 2 is the inbox; selected follows the current section passed here, Recents.
    const auto items = sectionItems(tavu::listedSections(true, true), S::Recents, counts);
    QCOMPARE(items.at(0).badge, calls);
    QCOMPARE(items.at(2).badge, inbox);
    QVERIFY(items.at(0).selected && !items.at(1).selected);
  }

  // The lines column gives one registered flag per line, and ownStatus is the user's status key.
  void chip_data() {
    QTest::addColumn<int>("registration");  // -1: no status yet
    QTest::addColumn<QList<bool>>("lines");
    QTest::addColumn<QString>("ownStatus");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QString>("detail");
    // -1 is no RegistrationStatus; chip turns it into an absent SipStatus.
    const int none = -1;
    const int registered = int(RegistrationStatus::registered), registering = int(RegistrationStatus::registering),
              failed = int(RegistrationStatus::failed), unregistered = int(RegistrationStatus::unregistered);
    // One line shows its extension and several show a count. All lines registered reads Ready,
    // some read "1 of 2 ready" in amber, none read Offline. The colour follows the registration
    // unless the own status is dnd (red), busy (amber) or invisible (grey). Status keys outside
    // those and available show as "Available", with the word prefixed to the detail.
    QTest::newRow("no status yet") << none << QList<bool>{false} << "available" << kGrey << "Ext. 1001 · Offline";
    QTest::newRow("registered") << registered << QList<bool>{true} << "available" << kGreen << "Ext. 1001 · Ready";
    QTest::newRow("registering") << registering << QList<bool>{false} << "available" << kAmber
                                 << "Ext. 1001 · Connecting";
    QTest::newRow("failed") << failed << QList<bool>{false} << "available" << kRed << "Ext. 1001 · Offline";
    QTest::newRow("unregistered") << unregistered << QList<bool>{false} << "available" << kGrey
                                  << "Ext. 1001 · Offline";
    QTest::newRow("two lines, both registered") << registered << QList<bool>{true, true} << "available" << kGreen
                                                << "2 lines · Ready";
    QTest::newRow("two lines, one registered") << registered << QList<bool>{true, false} << "available" << kAmber
                                               << "2 lines · 1 of 2 ready";
    QTest::newRow("three lines, none registered") << failed << QList<bool>{false, false, false} << "available"
                                                  << kRed << "3 lines · Offline";
    QTest::newRow("do not disturb, two lines, one registered")
        << registered << QList<bool>{false, true} << "dnd" << kRed << "Do not disturb · 2 lines · 1 of 2 ready";
    QTest::newRow("busy") << registered << QList<bool>{true} << "busy" << kAmber << "Busy · Ext. 1001 · Ready";
    QTest::newRow("appear offline while registered") << registered << QList<bool>{true} << "invisible" << kGrey
                                                     << "Appear offline · Ext. 1001 · Ready";
    QTest::newRow("an unknown status shows as available") << registered << QList<bool>{true} << "away" << kGreen
                                                          << "Available · Ext. 1001 · Ready";
  }
  void chip() {
    QFETCH(int, registration);
    QFETCH(QList<bool>, lines);
    QFETCH(QString, ownStatus);
    QFETCH(QColor, color);
    QFETCH(QString, detail);
    const std::optional<SipStatus> status =
        registration < 0 ? std::nullopt : std::optional(overall(RegistrationStatus(registration)));
    // "1001" matches the first line's extension from registrations.
    const ChipLook look = chipLook(status, QStringLiteral("1001"), registrations(lines), ownStatus);
    QCOMPARE(look.color, color);
    QCOMPARE(look.detail(), detail);
  }

  // In Persian the parts are joined with a Persian comma: a middle dot beside Persian digits
  // reads as a zero ("مشغول ۰ ۲ خط").
  void chipInPersian() {
    // Language and digits are process-wide settings; the language is put back to English before
    // the comparison, so a failing QCOMPARE, which returns from the slot, still leaves later tests
    // in English.
    setCurrentLanguage(AppLanguage::fa);
    setCurrentDigits(DigitsMode::all);
    const ChipLook look = chipLook(overall(RegistrationStatus::registered), QStringLiteral("1001"),
                                   registrations({true, true}), QStringLiteral("busy"));
    const QString detail = look.detail();
    setCurrentLanguage(AppLanguage::en);
    // The same three parts as the English "Busy · 2 lines · Ready", joined by the Persian comma
    // and written in Persian digits.
    QCOMPARE(detail, QString::fromUtf16(u"مشغول، ۲ خط، آماده"));
  }

  // The subtitle is "label · number". The label is dropped when it is empty or equals the number,
  // and with no number the subtitle is empty even when a label is set.
  void lineSubtitle_data() {
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("subtitle");
    QTest::newRow("label and number") << "02155500001" << "Office" << "Office · 02155500001";
    QTest::newRow("the label is the number") << "02155500001" << "02155500001" << "02155500001";
    QTest::newRow("no label") << "02155500001" << "" << "02155500001";
    QTest::newRow("no number") << "" << "Office" << "";
  }
  void lineSubtitle() {
    QFETCH(QString, number);
    QFETCH(QString, label);
    QFETCH(QString, subtitle);
    QCOMPARE(tavu::lineSubtitle(line(1, QStringLiteral("1001"), number, label)), subtitle);
  }

  void accountMenu() {
    SipStatus status = overall(RegistrationStatus::registered);
    status.lines.insert(1, RegistrationStatus::registered);
    status.lines.insert(2, RegistrationStatus::failed);
    const QList<LineRegistration> lines{{line(1, QStringLiteral("1001"), QStringLiteral("02155500001"),
                                              QStringLiteral("Office")),
                                         true},
                                        {line(2, QStringLiteral("1002")), false},
                                        {line(3, QStringLiteral("1003")), false}};
    // With "busy" as the own status, only the busy row is checked. Default-constructed rows
    // separate the statuses, the lines and the actions, and action rows set only kind, value and
    // title.
    const QList<AccountMenuRow> rows = accountMenuRows(QStringLiteral("busy"), lines, status);
    using R = AccountMenuRow;
    const QList<AccountMenuRow> expected{
        {R::Status, "status:available", "Available", {}, {}, kGreen, false},
        {R::Status, "status:busy", "Busy", {}, {}, kAmber, true},
        {R::Status, "status:dnd", "Do not disturb", {}, {}, kRed, false},
        {R::Status, "status:invisible", "Appear offline", {}, {}, kGrey, false},
        {},
        {R::Line, {}, "Ext. 1001", "Office · 02155500001", "Ready", kGreen, false},
        {R::Line, {}, "Ext. 1002", {}, "Offline", kRed, false},
        // A line the status does not name yet: grey "Offline".
        {R::Line, {}, "Ext. 1003", {}, "Offline", kGrey, false},
        {},
        {R::Action, "profile", "Profile"},
        {R::Action, "settings", "Settings"},
    };
    // The sizes are checked first so the loop never indexes past expected; QVERIFY2 reports the
    // index of the first row that differs.
    QCOMPARE(rows.size(), expected.size());
    for (qsizetype i = 0; i < rows.size(); ++i) QVERIFY2(rows.at(i) == expected.at(i), qPrintable(QString::number(i)));
  }
};

TAVU_TEST_GUILESS_MAIN(HomeRulesTest)
#include "home_rules_test.moc"
