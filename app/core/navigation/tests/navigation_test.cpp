// The navigation state: the first section, the per-section focus requests, and what each
// section's reload loads again, against stand-ins for the three server lists.

#include "core/api/tests/wait_task.h"
#include "core/api/tavu_api_exception.h"
#include "core/data/directory_provider.h"
#include "core/data/history_controller.h"
#include "core/data/voicemail_provider.h"
#include "core/navigation/navigation.h"
#include "tests/suites/test_suite.h"

#include <QTest>

#include <qcoro/qcorosignal.h>

#include <map>
#include <memory>

using namespace tavu;

namespace {

enum class List { History, Directory, Voicemail };

// Counts the loads of each list; while `held`, a load waits for release().
class Lists : public QObject {
  Q_OBJECT
 public:
  // Loads per list, counted before any wait, so a held load already shows in the count.
  std::map<List, int> loads;
  bool held = false;
  bool failVoicemail = false;

  QCoro::Task<> load(List list) {
    ++loads[list];
    // A held load resumes only on released, which lets the test see the reload still running.
    if (held) co_await qCoro(this, &Lists::released);
    // Thrown after the wait, so a held failing load fails only once released.
    if (list == List::Voicemail && failVoicemail) throw TavuApiException(QStringLiteral("Server unavailable"));
  }
  void release() { emit released(); }

 signals:
  void released();
};

// History's controller whose build runs one counted History load and gives an empty page.
class FakeHistory : public HistoryController {
 public:
  explicit FakeHistory(Lists *lists) : lists_(lists) {}
  QCoro::Task<HistoryPage> build(state::Ref &) override {
    co_await lists_->load(List::History);
    co_return HistoryPage{};
  }

 private:
  Lists *lists_;
};

struct Fixture {
  Lists lists;
  // A container whose three list providers are replaced by counted loads; feedbackProvider is not
  // overridden here.
  state::Container c{{
      historyProvider.overrideWith([this] { return std::make_unique<FakeHistory>(&lists); }),
      directoryProvider.overrideWith([this](state::Ref &) -> QCoro::Task<DirectoryResult> {
        co_await lists.load(List::Directory);
        co_return DirectoryResult{};
      }),
      voicemailProvider.overrideWith([this](state::Ref &) -> QCoro::Task<QList<Voicemail>> {
        co_await lists.load(List::Voicemail);
        co_return QList<Voicemail>{};
      }),
  }};

  // Every list loaded once, as the screens would have them.
  Fixture() {
    // Each list is loaded once here, so every count starts at 1 and a reload makes it 2.
    testing::waitTask(c.future(historyProvider));
    testing::waitTask(c.future(directoryProvider));
    testing::waitTask(c.future(voicemailProvider));
  }
};

}  // namespace

class NavigationTest : public QObject {
  Q_OBJECT

 private slots:
  void firstSectionIsTheCallHistoryAndEverySwitchSetsIt() {
    state::Container c;
    // A fresh container starts on the call history.
    QCOMPARE(c.read(sectionProvider), AppSection::Recents);
    c.notifier(sectionProvider).set(AppSection::Contacts);
    QCOMPARE(c.read(sectionProvider), AppSection::Contacts);
  }

  void eachSectionHasItsOwnPendingSearchFocus() {
    state::Container c;
    FocusRequest *contacts = c.read(searchFocusProvider(AppSection::Contacts));
    FocusRequest *recents = c.read(searchFocusProvider(AppSection::Recents));
    QVERIFY(contacts != recents);
    // Reading the same section again gives the same object.
    QCOMPARE(c.read(searchFocusProvider(AppSection::Contacts)), contacts);
    contacts->request();
    // A request for Contacts leaves Recents without one; the second take is false because the
    // first cleared it.
    QVERIFY(!recents->take());
    QVERIFY(contacts->take());
    QVERIFY(!contacts->take());
  }

  void reloadLoadsTheSectionsListAgainAndWaitsForIt_data() {
    QTest::addColumn<AppSection>("section");
    QTest::addColumn<int>("history");
    QTest::addColumn<int>("directory");
    QTest::addColumn<int>("voicemail");
    // Columns are the load counts after the reload: a reloaded list shows 2, the others stay at
    // the fixture's 1.
    QTest::newRow("keypad") << AppSection::Keypad << 1 << 1 << 1;
    QTest::newRow("recents") << AppSection::Recents << 2 << 1 << 1;
    QTest::newRow("contacts") << AppSection::Contacts << 1 << 2 << 1;
    QTest::newRow("voicemail") << AppSection::Voicemail << 1 << 1 << 2;
    QTest::newRow("settings") << AppSection::Settings << 1 << 1 << 1;
  }
  void reloadLoadsTheSectionsListAgainAndWaitsForIt() {
    QFETCH(AppSection, section);
    QFETCH(int, history);
    QFETCH(int, directory);
    QFETCH(int, voicemail);
    Fixture f;
    // Held so the test can check that the reload has not finished before its loads complete.
    f.lists.held = true;
    bool done = false;
    // The coroutine reads its captures through the lambda, so the lambda outlives it.
    const auto reloadAndMark = [&]() -> QCoro::Task<> {
      co_await reloadSection(f.c, section);
      done = true;
    };
    // The task starts running here and stops at the first held load.
    auto reload = reloadAndMark();
    // Any reloaded list lifts the sum above 3, e.g. recents 2 + 1 + 1 = 4; keypad and settings
    // stay at 3 and finish at once.
    const bool reloads = history + directory + voicemail > 3;
    QCOMPARE(done, !reloads);
    f.lists.release();
    QTRY_VERIFY(done);
    QCOMPARE(f.lists.loads[List::History], history);
    QCOMPARE(f.lists.loads[List::Directory], directory);
    QCOMPARE(f.lists.loads[List::Voicemail], voicemail);
  }

  void aFailedReloadThrowsItsError() {
    Fixture f;
    f.lists.failVoicemail = true;
    // The voicemail load throws after it is counted, and reloadSection passes the TavuApiException
    // on to its caller.
    QVERIFY_THROWS_EXCEPTION(TavuApiException, testing::waitTask(reloadSection(f.c, AppSection::Voicemail)));
  }
};

TAVU_TEST_GUILESS_MAIN(NavigationTest)
#include "navigation_test.moc"
