// The home shell's view-model over the test telephone system (in-process), with the SIP status
// and the call list fed by the test: the sections and the face follow the width, the call and the
// session; the account menu's choices; the calls badge clears once a frame shows the history.

#include "core/data/data_counts.h"
#include "core/data/history_controller.h"
#include "core/data/tests/data_fixture.h"
#include "core/navigation/navigation.h"
#include "core/navigation/show_profile.h"
#include "core/sip/sip_providers.h"
#include "features/shell/home_shell_model.h"
#include "tests/suites/test_suite.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace tavu;

namespace {

// A stream provider's values, fed by the test.
template <class T>
class Feed {
 public:
  // Returns an override that, once the container runs it, stores the stream's sink in the shared
  // slot; add pushes into that sink, so add needs the override to have run, since the optional is
  // empty until then.
  template <class P>
  state::Override over(const P &provider) {
    return provider.overrideWith([sink = sink_](state::Ref &, state::Sink<T> next) { *sink = std::move(next); });
  }
  void add(T value) { (**sink_).add(std::move(value)); }

 private:
  // Shared between this Feed and the override's lambda, so the sink the lambda stores is the one
  // add reaches.
  std::shared_ptr<std::optional<state::Sink<T>>> sink_ = std::make_shared<std::optional<state::Sink<T>>>();
};

// Members initialise in declaration order: the feeds come before data, whose overrides use them,
// and model comes before the testers that wrap its sections and account menu.
struct Fixture {
  Feed<SipStatus> status;
  Feed<QList<CallInfo>> calls;
  testing::DataFixture data{{status.over(sipStatusProvider), calls.over(callsProvider)}};
  HomeShellModel model;
  QAbstractItemModelTester sectionsTester{model.sections(), QAbstractItemModelTester::FailureReportingMode::QtTest};
  QAbstractItemModelTester menuTester{model.accountMenu(), QAbstractItemModelTester::FailureReportingMode::QtTest};

  // Width 1280 starts each test wide. The empty call list gives the call stream a first value with
  // no call in it.
  Fixture() {
    data.signIn();
    model.attach(*data.c);
    model.setAvailableWidth(1280);
    calls.add({});
  }
  state::Container &c() { return *data.c; }

  QList<AppSection> listed() {
    QList<AppSection> sections;
    for (const SectionItem &item : model.sections()->rows()) sections << item.section;
    return sections;
  }
  // -1 means the section is not listed, which keeps it apart from a real badge of 0.
  int badgeOf(AppSection section) {
    for (const SectionItem &item : model.sections()->rows())
      if (item.section == section) return item.badge;
    return -1;
  }
};

// An incoming ringing call, enough to turn a narrow window to the Call face.
CallInfo ringing() {
  CallInfo call;
  call.id = QStringLiteral("c1");
  call.phase = CallPhase::ringing;
  call.direction = CallDirection::incoming;
  return call;
}

}  // namespace

class HomeShellModelTest : public QObject {
  Q_OBJECT

 private slots:
  void theWidthChoosesTheLayout() {
    Fixture f;
    const QList<AppSection> four{AppSection::Recents, AppSection::Contacts, AppSection::Voicemail, AppSection::Settings};
    f.model.setAvailableWidth(899);
    QCOMPARE(f.model.face(), HomeShellModel::Sections);
    QCOMPARE(f.listed(), four);
    QVERIFY(f.model.dialButton());
    f.model.setAvailableWidth(900);
    QCOMPARE(f.model.face(), HomeShellModel::Wide);
    QCOMPARE(f.listed(), four);
    QVERIFY(!f.model.dialButton());
  }

  // select stores Keypad as the chosen section, while what is shown and highlighted follows
  // Recents at index 0.
  void theKeypadInAWideWindowHighlightsTheCalls() {
    Fixture f;
    f.model.select(int(AppSection::Keypad));
    QCOMPARE(f.c().read(sectionProvider), AppSection::Keypad);
    QCOMPARE(f.model.shownSectionValue(), int(AppSection::Recents));
    QCOMPARE(f.model.selectedIndex(), 0);
    QVERIFY(f.model.sections()->rows().at(0).selected);
  }

  void theDialButtonOpensTheKeypadPageAndBackReturns() {
    Fixture f;
    f.model.setAvailableWidth(600);
    f.model.select(int(AppSection::Keypad));
    QCOMPARE(f.model.face(), HomeShellModel::KeypadPage);
    f.model.back();
    QCOMPARE(f.model.face(), HomeShellModel::Sections);
    QCOMPARE(f.model.shownSectionValue(), int(AppSection::Recents));
  }

  void aCallFillsANarrowWindowUntilItIsGone() {
    Fixture f;
    f.model.setAvailableWidth(600);
    f.calls.add({ringing()});
    // flush delivers the fed call list before the face is read.
    f.c().flush();
    QCOMPARE(f.model.face(), HomeShellModel::Call);
    QVERIFY(!f.model.dialButton());
    f.calls.add({});
    f.c().flush();
    QCOMPARE(f.model.face(), HomeShellModel::Sections);
  }

  void withoutServerFeaturesOnlyKeypadAndSettings() {
    Fixture f;
    PhoneSession session = testing::sessionAt(f.data.phone);
    // A session without an api has no server features: wide lists only Settings, and at 600 px it
    // lists Keypad and Settings and shows the keypad.
    session.api.reset();
    f.data.session().set(session);
    f.c().flush();
    QCOMPARE(f.listed(), QList<AppSection>{AppSection::Settings});
    f.model.setAvailableWidth(600);
    QCOMPARE(f.listed(), (QList<AppSection>{AppSection::Keypad, AppSection::Settings}));
    QCOMPARE(f.model.shownSectionValue(), int(AppSection::Keypad));
    QCOMPARE(f.model.face(), HomeShellModel::Sections);
  }

  void theChipFollowsTheSessionAndTheLines() {
    Fixture f;
    QCOMPARE(f.model.chipName(), f.data.c->read(sessionProvider).valueOrNull()->value().displayName());
    // No SIP status has been fed yet, so both lines read Offline. Marking the first line
    // registered then gives "1 of 2 ready" in amber.
    QCOMPARE(f.model.chipDetail(), QStringLiteral("2 lines · Offline"));
    SipStatus status;
    status.registration = RegistrationStatus::registered;
    status.lines.insert(f.c().read(linesProvider).first().line.id, RegistrationStatus::registered);
    f.status.add(status);
    f.c().flush();
    QCOMPARE(f.model.chipDetail(), QStringLiteral("2 lines · 1 of 2 ready"));
    QCOMPARE(f.model.chipColor(), QColor(0xFFB43A));
  }

  void accountMenuChoices() {
    Fixture f;
    f.model.choose(QStringLiteral("settings"));
    QCOMPARE(f.c().read(sectionProvider), AppSection::Settings);
    f.model.choose(QStringLiteral("profile"));
    // take() reads the profile request raised by the choice, and the section stays on Settings.
    QVERIFY(f.c().read(showProfileProvider)->take());
    QCOMPARE(f.c().read(sectionProvider), AppSection::Settings);
    // Line rows carry an empty value, as the check below confirms, so choosing one changes
    // nothing.
    f.model.choose(QString());  // a line row hands back nothing
    QCOMPARE(f.c().read(sectionProvider), AppSection::Settings);
    const auto &rows = f.model.accountMenu()->rows();
    QVERIFY(std::none_of(rows.begin(), rows.end(),
                         [](const AccountMenuRow &row) { return row.kind == AccountMenuRow::Line && !row.value.isEmpty(); }));

    f.model.choose(QStringLiteral("status:dnd"));
    // The dnd choice reaches the chip asynchronously, hence QTRY; menu row 2 is the dnd status,
    // now checked.
    QTRY_VERIFY(f.model.chipDetail().startsWith(QStringLiteral("Do not disturb · ")));
    QCOMPARE(f.model.chipColor(), QColor(0xD23B3B));
    QVERIFY(f.model.accountMenu()->rows().at(2).checked);
  }

  void theCallsBadgeClearsOnceAFrameShowsTheHistory() {
    Fixture f;
    QVERIFY(f.data.waitSettled(historyProvider));
    f.c().flush();
    const int missed = f.badgeOf(AppSection::Recents);
    // The fixture's history holds missed calls, so the calls badge starts above 0.
    QVERIFY(missed > 0);
    f.data.clock->setNow(QDateTime(QDate(2030, 1, 1), QTime(12, 0)));

    f.model.select(int(AppSection::Contacts));
    f.model.frameShown();
    f.c().flush();
    // The badge clears only when a frame is shown while the history is visible. Contacts, and then
    // the keypad page over the calls, both leave it unchanged; only Recents shown with a frame
    // clears it.
    QCOMPARE(f.badgeOf(AppSection::Recents), missed);

    f.model.setAvailableWidth(600);
    f.model.select(int(AppSection::Keypad));
    f.model.frameShown();  // the keypad page hides the history
    f.c().flush();
    QCOMPARE(f.badgeOf(AppSection::Recents), missed);

    f.model.select(int(AppSection::Recents));
    f.model.frameShown();
    f.c().flush();
    QCOMPARE(f.badgeOf(AppSection::Recents), 0);
  }

  void theInboxBadgeSumsVoicemailFeedbackAndChat() {
    Fixture f;
    // The server holds 3 new voicemails, 1 new feedback recording and 2 unread chat messages.
    Json voicemail = testing::DataFixture::fixture("voicemails")["voicemails"][0];
    voicemail["id"] = "vm-3";
    QVERIFY(f.data.admin(QStringLiteral("/admin/voicemails"), Json::object({{"record", voicemail}})));
    QVERIFY(f.data.admin(QStringLiteral("/admin/chat"), Json::object({{"conversation", "c-2"}, {"sender", "mina"},
                                                                      {"body", "Lunch?"}, {"createdAt", 1765090000}})));
    f.data.count(QStringLiteral("voicemail"));
    f.data.count(QStringLiteral("inbox"));
    // The badge is 3 + 1 + 2 once both counts refresh, which happens asynchronously, hence QTRY.
    QTRY_COMPARE(f.badgeOf(AppSection::Voicemail), 6);
  }
};

TAVU_TEST_GUILESS_MAIN(HomeShellModelTest)
#include "home_shell_model_test.moc"
