// reloadOn and settled together: a provider reloads once per debounced count of its topics and
// keeps showing its data while it reloads and after a reload failed.

#include "core/events/reload_on.h"
#include "core/events/tests/event_feed.h"
#include "platform/state/clock_provider.h"
#include "platform/timing/testing/manual_clock.h"
#include "tests/suites/test_suite.h"

#include "platform/state/tests/deferred.h"

#include <QTest>

#include <memory>
#include <vector>

using namespace tavu;
using namespace tavu::testing;
using std::chrono::milliseconds;

namespace {

// Answers the loads of pageProvider, the latest first: a value, or a failure for a negative one.
struct Gate {
  int runs = 0;
  std::vector<std::shared_ptr<state::testing::Deferred<int>>> loads;
  void answer(int value) {
    auto load = loads.back();
    loads.pop_back();
    load->resolve(value);
  }
};

const state::Provider<Gate *> gateProvider(QStringLiteral("gateProvider"), [](state::Ref &) -> Gate * {
  throw std::logic_error("the test sets the gate");
});

const state::FutureProvider<int> pageProvider(QStringLiteral("pageProvider"), [](state::Ref &ref) -> QCoro::Task<int> {
  Gate *gate = ref.read(gateProvider);
  ++gate->runs;
  reloadOn(ref, {QStringLiteral("calls"), QStringLiteral("connected")});
  auto load = std::make_shared<state::testing::Deferred<int>>();
  gate->loads.push_back(load);
  const int value = co_await *load;
  if (value < 0) throw std::runtime_error("Could not load");
  co_return value;
});

struct Fixture {
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
  EventFeed feed;
  Gate gate;
  state::Container container{{feed.stream(), clockProvider.overrideWithValue<std::shared_ptr<Clock>>(clock), gateProvider.overrideWithValue(&gate)}};
  state::Subscription watching = container.listen(pageProvider, [](const state::AsyncValue<int> &) {});

  // One debounced count of `topic`, and the reload it may cause started.
  void count(const QString &topic) {
    feed.add(topic);
    clock->advance(TavuTopics::kDebounce);
    container.flush();
  }
  state::AsyncValue<int> shown() { return state::settled(container.read(pageProvider)); }
};

}  // namespace

class ReloadOnTest : public QObject {
  Q_OBJECT

 private slots:
  void reloadsOncePerCountOfItsTopics_data() {
    QTest::addColumn<QStringList>("topics");
    QTest::addColumn<int>("runs");
    QTest::newRow("calls") << QStringList{"calls"} << 2;
    QTest::newRow("connected") << QStringList{"connected"} << 2;
    QTest::newRow("calls, then connected") << QStringList{"calls", "connected"} << 3;
    QTest::newRow("directory leaves it alone") << QStringList{"directory"} << 1;
    QTest::newRow("other topics between") << QStringList{"status", "calls", "voicemail"} << 2;
  }
  void reloadsOncePerCountOfItsTopics() {
    QFETCH(QStringList, topics);
    QFETCH(int, runs);
    Fixture f;
    f.gate.answer(1);
    for (const QString &topic : topics) {
      f.count(topic);
      if (!f.gate.loads.empty()) f.gate.answer(1);
    }
    QCOMPARE(f.gate.runs, runs);
  }

  // A burst of one topic is one count, so one reload.
  void aBurstReloadsOnce() {
    Fixture f;
    f.gate.answer(1);
    for (int i = 0; i < 5; ++i) {
      f.feed.add(QStringLiteral("calls"));
      f.clock->advance(milliseconds(100));
      f.container.flush();
    }
    f.clock->advance(TavuTopics::kDebounce);
    f.container.flush();
    QCOMPARE(f.gate.runs, 2);
  }

  void settledKeepsTheDataThroughReloads() {
    Fixture f;
    QVERIFY(f.shown().isLoading());  // the first load: nothing to show yet
    QVERIFY(!f.shown().hasValue());
    f.gate.answer(5);
    QCOMPARE(f.shown(), state::AsyncValue<int>::data(5));

    f.count(QStringLiteral("calls"));
    QVERIFY(f.container.read(pageProvider).isRefreshing());
    QCOMPARE(f.shown(), state::AsyncValue<int>::data(5));  // during the reload: the old data

    f.gate.answer(-1);
    QVERIFY(f.container.read(pageProvider).hasError());
    QCOMPARE(f.shown(), state::AsyncValue<int>::data(5));  // after a failed reload: still the old data

    f.count(QStringLiteral("connected"));
    f.gate.answer(7);
    QCOMPARE(f.shown(), state::AsyncValue<int>::data(7));
  }

  void aFailureWithoutEarlierDataShows() {
    Fixture f;
    f.gate.answer(-1);
    QVERIFY(f.shown().hasError());
    QVERIFY(!f.shown().hasValue());
    QCOMPARE(f.shown().errorText(), QStringLiteral("Could not load"));
  }
};

TAVU_TEST_GUILESS_MAIN(ReloadOnTest)
#include "reload_on_test.moc"
