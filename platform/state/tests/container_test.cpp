// The container's contract: what is synchronous, what is queued, and what never happens (a stale
// result landing, a notification after dispose, a diamond building twice).

#include "platform/state/state.h"
#include "platform/state/tests/deferred.h"
#include "tests/suites/test_suite.h"

#include <QMap>
#include <QSignalSpy>
#include <QTest>

#include <deque>
#include <memory>
#include <stdexcept>
#include <vector>

using namespace tavu::state;
using tavu::state::testing::Deferred;

namespace {

// What the fixture providers did; reset before every test.
struct Log {
  // Counts per short name such as "leaf" or "label1", not per provider name. built() increments it
  // each time a fixture body runs.
  QMap<QString, int> builds;
  // Incremented from the onDispose callback that built() registers. A count here means that
  // build's Ref has ended, whether by rebuild, invalidation or disposal.
  QMap<QString, int> disposes;
  // Only Session writes here. It records whether the notifier was still mounted when its awaited
  // load resumed.
  QStringList events;
  std::deque<std::shared_ptr<Deferred<QString>>> pending;  // one per started async build
  // Holds the links keptProvider's body opens, so they outlive the body. The script step 'u'
  // closes the most recent one.
  std::vector<KeepAliveLink> links;
};
// A global, because the fixture providers are namespace-scope constants whose bodies capture
// nothing. init() creates a fresh Log and cleanup() deletes it, so a body run outside a test slot
// would dereference null.
Log *journal = nullptr;

// Records one build under `name` and ties a dispose count to the same Ref. For each name, builds
// minus disposes is the number of builds still current. `name` is captured by value because the
// callback runs after this function returns.
void built(Ref &ref, const QString &name) {
  ++journal->builds[name];
  ref.onDispose([name] { ++journal->disposes[name]; });
}

// The shared source most fixtures watch. Its build is logged as "counter", so tearing down a
// container can be checked to dispose it exactly once.
class Counter : public Notifier<int> {
 public:
  int build(Ref &ref) override {
    built(ref, QStringLiteral("counter"));
    return 0;
  }
  // Publishes synchronously through setState. An equal value notifies nobody, which the "1, 1, 0,
  // 0" row of listenPreviousAndNext relies on.
  void set(int value) { setState(value); }
};
const auto counterProvider = NotifierProvider<Counter>("counterProvider");

class Other : public Notifier<int> {
 public:
  int build(Ref &) override { return 0; }
  void set(int value) { setState(value); }
};
const auto otherProvider = NotifierProvider<Other>("otherProvider");

// Auto-dispose and gives 7. leafUserProvider adds 1, so an unreplaced container reads 8.
const auto leafProvider = Provider<int>(
    "leafProvider",
    [](Ref &ref) {
      built(ref, QStringLiteral("leaf"));
      return 7;
    },
    kAutoDispose);

// Each build opens a keep-alive link and parks it in the journal. The provider therefore survives
// a flush with no listener until step 'u' closes that link.
const auto keptProvider = Provider<int>(
    "keptProvider",
    [](Ref &ref) {
      built(ref, QStringLiteral("kept"));
      journal->links.push_back(ref.keepAlive());
      return 1;
    },
    kAutoDispose);

// Not auto-dispose, so a read followed by a flush leaves it in place for the container's life.
const auto forRunProvider = Provider<int>("forRunProvider", [](Ref &ref) {
  built(ref, QStringLiteral("forRun"));
  return 2;
});

// Watching leaf makes leaf a dependency. While this provider is listened to, leaf stays alive, and
// disposing this provider lets leaf go in the same flush.
const auto leafUserProvider = Provider<int>(
    "leafUserProvider",
    [](Ref &ref) {
      built(ref, QStringLiteral("leafUser"));
      return ref.watch(leafProvider) + 1;
    },
    kAutoDispose);

// Diamond: top -> left, right -> bottom.
const auto leftProvider = Provider<int>("leftProvider", [](Ref &ref) {
  // With counter 0 this gives 1; with counter 2 it gives 3.
  built(ref, QStringLiteral("left"));
  return ref.watch(counterProvider) + 1;
});
// With counter 0 this gives 0; with counter 2 it gives 20.
const auto rightProvider = Provider<int>("rightProvider", [](Ref &ref) {
  built(ref, QStringLiteral("right"));
  return ref.watch(counterProvider) * 10;
});
// Reaches counter through both left and right. Counter 0 gives 1+0=1, and counter 2 gives 3+20=23.
const auto bottomProvider = Provider<int>("bottomProvider", [](Ref &ref) {
  built(ref, QStringLiteral("bottom"));
  return ref.watch(leftProvider) + ref.watch(rightProvider);
});

// Watches only n % 2, so setting counter to 2, 4 or 12 from 0 leaves the selected value at 0 and
// does not rebuild this.
const auto parityProvider = Provider<int>("parityProvider", [](Ref &ref) {
  built(ref, QStringLiteral("parity"));
  return ref.watch(counterProvider.select([](int n) { return n % 2; }));
});

// An async load the test finishes by hand.
const auto pageProvider = FutureProvider<QString>("pageProvider", [](Ref &ref) -> QCoro::Task<QString> {
  // Logged before the await, so a build counts as soon as it starts, not when it lands.
  built(ref, QStringLiteral("page"));
  auto deferred = std::make_shared<Deferred<QString>>();
  // Each build appends its own Deferred. pending.back() therefore belongs to the newest build and
  // pending[0] to the first.
  journal->pending.push_back(deferred);
  // Suspends until the test calls resolve or fail on this Deferred.
  QString page = co_await *deferred;
  co_return page;
});

struct Topics : Notifier<QMap<QString, int>> {
  QMap<QString, int> build(Ref &) override { return {}; }
  void bump(const QString &topic) {
    // A copy, because state() returns a const reference. The copy is changed and published as a
    // new map.
    auto next = state();
    ++next[topic];
    setState(next);
  }
};
const auto topicsProvider = NotifierProvider<Topics>("topicsProvider");

// A topic missing from the map counts as 0 through QMap::value's default.
int sumOf(const QMap<QString, int> &counts, const QStringList &topics) {
  int sum = 0;
  for (const auto &topic : topics) sum += counts.value(topic);
  return sum;
}

// Reloads when the count of "calls" or "connected" changes.
const auto historyProvider = FutureProvider<QString>("historyProvider", [](Ref &ref) -> QCoro::Task<QString> {
  const QStringList topics{QStringLiteral("calls"), QStringLiteral("connected")};
  // The selected value is the sum for "calls" plus "connected". Bumping any other topic leaves the
  // sum unchanged, so no reload starts.
  const int sum = ref.watch(topicsProvider.select([topics](const auto &counts) { return sumOf(counts, topics); }));
  // Called after the watch, so builds["history"] counts every load, including reloads caused by
  // the selected sum.
  built(ref, QStringLiteral("history"));
  auto deferred = std::make_shared<Deferred<QString>>();
  journal->pending.push_back(deferred);
  QString page = co_await *deferred;
  // Appends the sum seen at build time. For example, resolving "page" while the sum is 0 gives
  // "page0".
  co_return page + QString::number(sum);
});

// A signal source for the stream fixture. init() creates a new one for each test and cleanup()
// deletes it.
class Ticker : public QObject {
  Q_OBJECT
 signals:
  void ticked(int value);
};
Ticker *ticker = nullptr;

const auto ticksProvider = StreamProvider<int>("ticksProvider", [](Ref &ref, Sink<int> sink) {
  built(ref, QStringLiteral("ticks"));
  // The first event is the counter's current state, emitted before any tick. A rebuild after
  // set(9) therefore starts with 9.
  sink.add(ref.watch(counterProvider));
  // ref.lifetime() is the connection's context, so the connection goes away with the build that
  // made it. The sink is captured by value.
  QObject::connect(ticker, &Ticker::ticked, ref.lifetime(), [sink](int value) { sink.add(value); });
});

// Member n builds as "label<n>" and gives "#n". Auto-dispose lets each member be disposed on its
// own.
const auto labelFamily = ProviderFamily<QString, int>(
    "labelFamily",
    [](Ref &ref, const int &n) {
      built(ref, QStringLiteral("label%1").arg(n));
      return QStringLiteral("#%1").arg(n);
    },
    kAutoDispose);

struct Transcript {
  QStringList lines;
  template <class T>
  auto recorder(const QString &who) {
    // Formats a listener call as "who previous>next", with "-" when there is no previous value.
    // For example, a fire-immediately call with 0 gives "a ->0".
    return [this, who](const std::optional<T> &previous, const T &next) {
      lines << QStringLiteral("%1 %2>%3").arg(who, previous ? QString::number(*previous) : QStringLiteral("-"),
                                              QString::number(next));
    };
  }
};

// Concatenates the parts present. For example, a reload holding data "a" and an old error
// "offline" reads "loading(a)!offline", and settled data reads "(a)".
QString describe(const AsyncValue<QString> &v) {
  QString out = v.isLoading() ? QStringLiteral("loading") : QString();
  if (v.hasValue()) out += QStringLiteral("(%1)").arg(v.value());
  if (v.hasError()) out += QStringLiteral("!%1").arg(v.errorText());
  return out;
}

}  // namespace

class ContainerTest : public QObject {
  Q_OBJECT

 private slots:
  // A new Log and Ticker for every test function and every data row, so all counts start from
  // zero.
  void init() {
    journal = new Log;
    ticker = new Ticker;
  }
  void cleanup() {
    // Finish what is still waiting (its container is gone, so nothing lands) so no coroutine leaks.
    for (const auto &deferred : journal->pending) {
      if (deferred->waiting()) deferred->resolve(QStringLiteral("late"));
    }
    // Deleted only after the pending loads are resolved, because Session's body writes
    // journal->events when it resumes.
    delete journal;
    journal = nullptr;
    delete ticker;
    ticker = nullptr;
  }

  // Each *_data function supplies rows that QTest runs through the test function of the same name.
  void disposeTiming_data();
  void disposeTiming();
  void listenPreviousAndNext_data();
  void listenPreviousAndNext();
  void listenersRunSynchronouslyDependentsOnFlush();
  void setStateInsideListenerKeepsOrder();
  void listenerOfARebuildMayReadAndWatchIt();
  void diamondBuildsOnce_data();
  void diamondBuildsOnce();
  void selectNotifiesOnlyOnChange();
  void families();
  void invalidateWhileLoadingDropsStaleResult();
  void previousDataThroughReloadAndFailedReload();
  void aWatchedChangeReloadsAnInvalidationRefreshes();
  void reloadOnSelectedSum_data();
  void reloadOnSelectedSum();
  void streamEmitsAtOnceAndEveryEvent();
  void lifetimeEndsWithBuild();
  void noNotificationAfterDispose();
  void overrides();
  void asyncNotifierAfterDisposeIsNotMounted();
  void futureGivesTheNextSettledValue();
};

// A script of steps on an auto-dispose provider (leaf), watched by an auto-dispose dependent:
//   r read leaf, l listen leaf, c close the last listener, w listen the dependent,
//   f flush, k read the kept provider, u close its keep-alive link, p read the run-long provider.
void ContainerTest::disposeTiming_data() {
  // script holds the steps, provider is the short name checked, and the rest are expected results
  // after the whole script.
  QTest::addColumn<QString>("script");
  QTest::addColumn<QString>("provider");
  QTest::addColumn<bool>("exists");
  QTest::addColumn<int>("builds");
  QTest::addColumn<int>("disposes");

  // A read with no listener leaves auto-dispose disposal to the flush, so nothing is disposed
  // synchronously.
  QTest::newRow("read only: still there until the flush") << "r" << "leaf" << true << 1 << 0;
  QTest::newRow("read only: gone after the flush") << "rf" << "leaf" << false << 1 << 1;
  QTest::newRow("listened: kept") << "lf" << "leaf" << true << 1 << 0;
  QTest::newRow("last listener closed: disposal is queued") << "lfc" << "leaf" << true << 1 << 0;
  QTest::newRow("last listener closed, flushed") << "lfcf" << "leaf" << false << 1 << 1;
  // Listening again before the flush cancels the queued disposal. The provider stays at one build
  // and no dispose.
  QTest::newRow("listened again before the flush: kept, not rebuilt") << "lfclf" << "leaf" << true << 1 << 0;
  QTest::newRow("watched by a listened dependent: kept") << "wf" << "leaf" << true << 1 << 0;
  // One flush disposes the dependent and then leaf, which only the dependent kept alive.
  QTest::newRow("dependent's listener closed: both go") << "wfcf" << "leaf" << false << 1 << 1;
  QTest::newRow("dependent goes with its listener") << "wfcf" << "leafUser" << false << 1 << 1;
  // A provider read after its disposal is a new build: two builds, one dispose.
  QTest::newRow("read again after dispose: built anew") << "rfr" << "leaf" << true << 2 << 1;
  QTest::newRow("keep-alive link: kept") << "kf" << "kept" << true << 1 << 0;
  // Closing the link removes the last reason to keep the provider, so the next flush disposes it.
  QTest::newRow("keep-alive link closed: disposed") << "kfuf" << "kept" << false << 1 << 1;
  QTest::newRow("not auto-disposed: kept for the run") << "pf" << "forRun" << true << 1 << 0;
}

void ContainerTest::disposeTiming() {
  QFETCH(QString, script);
  QFETCH(QString, provider);
  QFETCH(bool, exists);
  QFETCH(int, builds);
  QFETCH(int, disposes);

  Container container;
  // Step 'c' pops the last subscription, and destroying it closes it.
  std::vector<Subscription> subscriptions;
  for (QChar step : script) {
    switch (step.toLatin1()) {
      // Reading alone creates the provider. The value is discarded on purpose.
      case 'r': (void)container.read(leafProvider); break;
      case 'l': subscriptions.push_back(container.listen(leafProvider, [](int) {})); break;
      case 'w': subscriptions.push_back(container.listen(leafUserProvider, [](int) {})); break;
      case 'c': subscriptions.pop_back(); break;
      case 'f': container.flush(); break;
      case 'k': (void)container.read(keptProvider); break;
      // Uses the link from the latest kept build, so a script with 'u' must run 'k' first.
      case 'u': journal->links.back().close(); break;
      case 'p': (void)container.read(forRunProvider); break;
      default: QFAIL("unknown step");
    }
  }
  // Maps the row's short name to its provider. Any other name falls through to forRunProvider.
  const bool present = provider == QLatin1String("leaf")       ? container.exists(leafProvider)
                       : provider == QLatin1String("leafUser") ? container.exists(leafUserProvider)
                       : provider == QLatin1String("kept")     ? container.exists(keptProvider)
                                                               : container.exists(forRunProvider);
  QCOMPARE(present, exists);
  // value() gives 0 for a name never built or disposed.
  QCOMPARE(journal->builds.value(provider), builds);
  QCOMPARE(journal->disposes.value(provider), disposes);
}

void ContainerTest::listenPreviousAndNext_data() {
  QTest::addColumn<bool>("fireImmediately");
  QTest::addColumn<QList<int>>("values");
  QTest::addColumn<QStringList>("expected");

  QTest::newRow("changes only") << false << QList<int>{1, 2} << QStringList{"a 0>1", "a 1>2"};
  QTest::newRow("fire immediately: no previous") << true << QList<int>{1} << QStringList{"a ->0", "a 0>1"};
  // Setting 1 after 1 and 0 after 0 publishes nothing, so only two lines are expected.
  QTest::newRow("an equal state notifies nobody") << false << QList<int>{1, 1, 0, 0} << QStringList{"a 0>1", "a 1>0"};
}

void ContainerTest::listenPreviousAndNext() {
  QFETCH(bool, fireImmediately);
  QFETCH(QList<int>, values);
  QFETCH(QStringList, expected);

  Container container;
  Transcript transcript;
  // The braces build ListenOptions from the row's fireImmediately flag.
  auto sub = container.listen(counterProvider, transcript.recorder<int>(QStringLiteral("a")), {fireImmediately});
  for (int value : values) container.notifier(counterProvider).set(value);
  QCOMPARE(transcript.lines, expected);
}

void ContainerTest::listenersRunSynchronouslyDependentsOnFlush() {
  Container container;
  Transcript transcript;
  auto direct = container.listen(counterProvider, transcript.recorder<int>(QStringLiteral("counter")));
  auto dependent = container.listen(leftProvider, transcript.recorder<int>(QStringLiteral("left")));

  // Changes counter only. left is marked stale but not rebuilt yet.
  container.notifier(counterProvider).set(5);
  // The notifier's own listener ran inside setState; the dependent only knows it is stale.
  QCOMPARE(transcript.lines, QStringList{"counter 0>5"});
  // Still one build, because a dependent provider rebuilds only on flush or on a read.
  QCOMPARE(journal->builds.value("left"), 1);

  // The queued flush rebuilds it and calls its listener.
  QTRY_COMPARE(transcript.lines, (QStringList{"counter 0>5", "left 1>6"}));
  QCOMPARE(journal->builds.value("left"), 2);

  // A read before the flush pulls the fresh value, and the flush then has nothing left to do.
  container.notifier(counterProvider).set(6);
  // The read rebuilds left synchronously to 6+1=7 and calls its listener before returning.
  QCOMPARE(container.read(leftProvider), 7);
  QCOMPARE(transcript.lines.last(), QStringLiteral("left 6>7"));
  container.flush();
  // Three builds, not four: the explicit flush found nothing stale.
  QCOMPARE(journal->builds.value("left"), 3);
}

void ContainerTest::setStateInsideListenerKeepsOrder() {
  Container container;
  Transcript transcript;
  auto first = container.listen(counterProvider, [&](const std::optional<int> &previous, int next) {
    transcript.recorder<int>(QStringLiteral("a"))(previous, next);
    // A change made inside a listener. The expected order shows it is delivered only after every
    // listener has heard the first change, so "b" sees 0>1 before 1>2.
    if (next == 1) container.notifier(counterProvider).set(2);
  });
  auto second = container.listen(counterProvider, transcript.recorder<int>(QStringLiteral("b")));

  container.notifier(counterProvider).set(1);
  QCOMPARE(transcript.lines, (QStringList{"a 0>1", "b 0>1", "a 1>2", "b 1>2"}));
  QCOMPARE(container.read(counterProvider), 2);
}

// A listener told of a rebuilt provider may read it, and may start another listener on it (as a
// screen made in reaction to the change does): both get the new value, not a build in progress.
void ContainerTest::listenerOfARebuildMayReadAndWatchIt() {
  Container container;
  QList<int> read, heard;
  std::vector<Subscription> late;
  // Reads left inside its own notification, and on the first call opens a second listener with
  // fireImmediately.
  auto first = container.listen(leftProvider, [&](const std::optional<int> &, int) {
    read << container.read(leftProvider);
    if (late.empty()) {
      late.push_back(container.listen(leftProvider, [&](const std::optional<int> &, int next) { heard << next; },
                                      ListenOptions{true}));
    }
  });
  container.notifier(counterProvider).set(5);
  container.flush();  // rebuilds left, whose listener runs once the build is over
  QCOMPARE(read, QList<int>{6});
  // Only one 6. The late listener got 6 from fireImmediately and was not called again for the
  // change that was already in progress.
  QCOMPARE(heard, QList<int>{6});
  container.notifier(counterProvider).set(6);
  // counter 6 gives left 7. The read-triggered rebuild notifies both listeners before returning.
  QCOMPARE(container.read(leftProvider), 7);  // a rebuild on read tells its listeners as well
  QCOMPARE(read, (QList<int>{6, 7}));
  QCOMPARE(heard, (QList<int>{6, 7}));
}

void ContainerTest::diamondBuildsOnce_data() {
  QTest::addColumn<bool>("readFirst");
  QTest::newRow("rebuilt by the flush") << false;
  QTest::newRow("rebuilt by a read") << true;
}

void ContainerTest::diamondBuildsOnce() {
  QFETCH(bool, readFirst);
  Container container;
  Transcript transcript;
  auto sub = container.listen(bottomProvider, transcript.recorder<int>(QStringLiteral("bottom")));
  // counter 0: (0+1) + 0*10 = 1.
  QCOMPARE(container.read(bottomProvider), 1);

  container.notifier(counterProvider).set(2);
  // counter 2: (2+1) + 2*10 = 23. In this row the read does the rebuild and the flush has nothing
  // left to do.
  if (readFirst) QCOMPARE(container.read(bottomProvider), 23);
  container.flush();

  QCOMPARE(transcript.lines, QStringList{"bottom 1>23"});
  // Exactly two builds each (the first build and one rebuild), although bottom reaches counter by
  // two paths.
  QCOMPARE(journal->builds.value("left"), 2);
  QCOMPARE(journal->builds.value("right"), 2);
  QCOMPARE(journal->builds.value("bottom"), 2);
}

void ContainerTest::selectNotifiesOnlyOnChange() {
  Container container;
  Transcript transcript;
  // fireImmediately yields "tens ->0". Of 2, 4, 12 and 13, only 12 changes n/10, from 0 to 1.
  auto selected = container.listen(counterProvider.select([](int n) { return n / 10; }),
                                   transcript.recorder<int>(QStringLiteral("tens")), {true});
  auto dependent = container.listen(parityProvider, transcript.recorder<int>(QStringLiteral("parity")));

  for (int value : {2, 4, 12, 13}) {
    container.notifier(counterProvider).set(value);
    container.flush();
  }
  // parity changes only at 13, so its listener is called once. Repeating the same selected value
  // never reaches a listener.
  QCOMPARE(transcript.lines, (QStringList{"tens ->0", "tens 0>1", "parity 0>1"}));
  // The parity dependent rebuilt only for 13 (2, 4 and 12 are all even).
  QCOMPARE(journal->builds.value("parity"), 2);
}

void ContainerTest::families() {
  Container container;
  QCOMPARE(container.read(labelFamily(1)), QStringLiteral("#1"));
  // A new call to labelFamily(1) makes a new provider value, but the same argument means the same
  // provider, so it is not rebuilt.
  auto one = container.listen(labelFamily(1), [](const QString &) {});
  auto two = container.listen(labelFamily(2), [](const QString &) {});
  QCOMPARE(container.read(labelFamily(2)), QStringLiteral("#2"));
  // The debug name is the family name with the argument's text in parentheses. It is built without
  // any container.
  QCOMPARE(labelFamily(7).name(), QStringLiteral("labelFamily(7)"));
  QVERIFY(container.exists(labelFamily(1)));
  // exists() only looks, so member 3 is not created by this check.
  QVERIFY(!container.exists(labelFamily(3)));
  QCOMPARE(journal->builds.value("label1"), 1);  // the same argument is the same provider

  // Members are disposed one by one.
  two.close();
  // Only member 2 lost its last listener, so only it is disposed.
  container.flush();
  QVERIFY(container.exists(labelFamily(1)));
  QVERIFY(!container.exists(labelFamily(2)));

  // A whole family, or one member, can be replaced.
  Container replaced({labelFamily.overrideWith([](Ref &, const int &n) { return QStringLiteral("fake%1").arg(n); }),
                      labelFamily(5).overrideWithValue(QStringLiteral("five"))});
  // Argument 4 has no override of its own, so the family-wide body gives "fake4".
  QCOMPARE(replaced.read(labelFamily(4)), QStringLiteral("fake4"));
  // For argument 5 the test expects the member's own value, not the family override's "fake5".
  QCOMPARE(replaced.read(labelFamily(5)), QStringLiteral("five"));
}

void ContainerTest::invalidateWhileLoadingDropsStaleResult() {
  Container container;
  std::vector<QString> seen;
  auto sub = container.listen(pageProvider, [&](const AsyncValue<QString> &v) { seen.push_back(describe(v)); });
  // Listening started the first build, which now waits on pending[0].
  QCOMPARE(journal->pending.size(), size_t(1));

  // Ends the first build at once; the dispose count shows this. The flush then starts the second
  // build.
  container.invalidate(pageProvider);
  container.flush();
  QCOMPARE(journal->pending.size(), size_t(2));
  QCOMPARE(journal->disposes.value("page"), 1);  // the first build ended at the invalidate

  // The first build's coroutine finishes, but its result does not land and the state stays
  // loading.
  journal->pending[0]->resolve(QStringLiteral("old"));
  QCOMPARE(describe(container.read(pageProvider)), QStringLiteral("loading"));
  journal->pending[1]->resolve(QStringLiteral("new"));
  QCOMPARE(describe(container.read(pageProvider)), QStringLiteral("(new)"));
  // The listener was called once, with the second build's value. The stale "old" never reached it.
  QCOMPARE(seen, std::vector<QString>{QStringLiteral("(new)")});
}

void ContainerTest::previousDataThroughReloadAndFailedReload() {
  Container container;
  auto sub = container.listen(pageProvider, [](const AsyncValue<QString> &) {});
  // The first build lands with "a".
  journal->pending.back()->resolve(QStringLiteral("a"));

  container.invalidate(pageProvider);
  auto reloading = container.read(pageProvider);
  // Invalidating keeps the last data while loading again, and isRefreshing reports that.
  QCOMPARE(describe(reloading), QStringLiteral("loading(a)"));
  QVERIFY(reloading.isRefreshing());
  // settled() drops the loading flag and keeps the data.
  QCOMPARE(describe(settled(reloading)), QStringLiteral("(a)"));

  journal->pending.back()->fail(std::make_exception_ptr(std::runtime_error("offline")));
  auto failed = container.read(pageProvider);
  // A failed reload keeps the previous data "a" next to the new error.
  QCOMPARE(describe(failed), QStringLiteral("(a)!offline"));
  QVERIFY(failed.errorIs<std::runtime_error>());
  QVERIFY(!failed.errorIs<std::logic_error>());
  // The three handlers cover data, error and loading. The error handler is chosen here although
  // data is also present.
  QCOMPARE(failed.when([](const QString &) { return 1; }, [](auto, const QString &) { return 2; }, [] { return 3; }), 2);
  QCOMPARE(describe(settled(failed)), QStringLiteral("(a)"));

  container.invalidate(pageProvider);
  // Loading again keeps both the old data and the old error until the next result lands.
  QCOMPARE(describe(container.read(pageProvider)), QStringLiteral("loading(a)!offline"));
  journal->pending.back()->resolve(QStringLiteral("b"));
  // A successful load replaces the data and drops the error.
  QCOMPARE(describe(container.read(pageProvider)), QStringLiteral("(b)"));
}

// A load that a watched value started is a reload; one that an invalidation started is a
// refresh, also when the provider watches something.
void ContainerTest::aWatchedChangeReloadsAnInvalidationRefreshes() {
  Container container;
  auto sub = container.listen(historyProvider, [](const AsyncValue<QString> &) {});
  journal->pending.back()->resolve(QStringLiteral("a"));
  // The first load counts as neither a reload nor a refresh once it has settled.
  QVERIFY(!container.read(historyProvider).isReloading());

  // Bumping "calls" changes the selected sum, so the flush rebuilds history. That load counts as
  // both refreshing and reloading.
  container.notifier(topicsProvider).bump(QStringLiteral("calls"));
  container.flush();
  const AsyncValue<QString> reloading = container.read(historyProvider);
  QVERIFY(reloading.isRefreshing());
  QVERIFY(reloading.isReloading());
  journal->pending.back()->resolve(QStringLiteral("b"));
  QVERIFY(!container.read(historyProvider).isReloading());

  // Invalidated directly, history is refreshing but not reloading, although it still watches
  // topics.
  container.invalidate(historyProvider);
  const AsyncValue<QString> refreshing = container.read(historyProvider);
  QVERIFY(refreshing.isRefreshing());
  QVERIFY(!refreshing.isReloading());
  journal->pending.back()->fail(std::make_exception_ptr(std::runtime_error("offline")));
  QVERIFY(!container.read(historyProvider).isReloading());
}

void ContainerTest::reloadOnSelectedSum_data() {
  QTest::addColumn<QStringList>("bumps");
  QTest::addColumn<int>("loads");

  // loads is the number of history builds: the first one plus one per bump that changed the
  // selected sum. Bumping "directory" adds none.
  QTest::newRow("a topic it follows") << QStringList{"calls"} << 2;
  QTest::newRow("each of its topics") << QStringList{"calls", "connected"} << 3;
  QTest::newRow("another topic") << QStringList{"directory"} << 1;
}

void ContainerTest::reloadOnSelectedSum() {
  QFETCH(QStringList, bumps);
  QFETCH(int, loads);

  Container container;
  auto sub = container.listen(historyProvider, [](const AsyncValue<QString> &) {});
  journal->pending.back()->resolve(QStringLiteral("page"));
  for (const auto &topic : bumps) {
    container.notifier(topicsProvider).bump(topic);
    container.flush();
    // While it loads again the old page stays available.
    QCOMPARE(describe(settled(container.read(historyProvider))), QStringLiteral("(page0)"));
    while (journal->pending.front()->waiting() == false && journal->pending.size() > 1) journal->pending.pop_front();
  }
  QCOMPARE(journal->builds.value("history"), loads);
}

void ContainerTest::streamEmitsAtOnceAndEveryEvent() {
  Container container;
  QStringList seen;
  // Fires at once with the stream's first value, the counter's 0.
  auto sub = container.listen(ticksProvider, [&](const AsyncValue<int> &v) { seen << QString::number(v.value()); },
                              {true});
  emit ticker->ticked(4);
  emit ticker->ticked(4);  // a stream publishes every event, also a repeated one
  QCOMPARE(seen, (QStringList{"0", "4", "4"}));

  // Rebuilds the stream. The new build adds 9 at once and connects again.
  container.notifier(counterProvider).set(9);  // rebuild: the old connection dies with its build
  container.flush();
  emit ticker->ticked(5);
  // Only one "5". A leftover connection from the first build would have added it twice.
  QCOMPARE(seen, (QStringList{"0", "4", "4", "9", "5"}));
  QCOMPARE(journal->builds.value("ticks"), 2);
}

void ContainerTest::lifetimeEndsWithBuild() {
  // QPointer becomes null when the lifetime object is destroyed, which these checks rely on.
  QPointer<QObject> first;
  QPointer<QObject> second;
  int builds = 0;
  const auto probe = Provider<int>("probe", [&](Ref &ref) {
    (++builds == 1 ? first : second) = ref.lifetime();
    // Watching counter makes set(1) rebuild probe and end the first build's lifetime.
    return ref.watch(counterProvider);
  });
  {
    Container container;
    auto sub = container.listen(probe, [](int) {});
    QVERIFY(first);
    container.notifier(counterProvider).set(1);
    container.flush();
    // The first lifetime is gone after the rebuild, while the second one exists.
    QVERIFY(!first);
    QVERIFY(second);
  }
  // The last build's lifetime goes when the container is destroyed.
  QVERIFY(!second);  // and with the container
}

void ContainerTest::noNotificationAfterDispose() {
  int calls = 0;
  QPointer<QObject> context = new QObject;
  auto container = std::make_unique<Container>();
  // The listener is tied to `context`, and no Subscription handle is kept.
  container->listen(counterProvider, context.data(), [&](int) { ++calls; });
  Sink<int> *staleSink = nullptr;
  std::optional<Sink<int>> keep;
  const auto stream = StreamProvider<int>("stream", [&](Ref &, Sink<int> sink) {
    // Copies the sink out of the build, so it outlives the build that made it.
    keep.emplace(sink);
    staleSink = &*keep;
  });
  int streamCalls = 0;
  auto streamSub = container->listen(stream, [&](const AsyncValue<int> &) { ++streamCalls; });

  container->notifier(counterProvider).set(1);
  QCOMPARE(calls, 1);
  // Destroying the context ends that listener, so set(2) below calls nobody.
  delete context.data();  // the context's subscription ends with it
  container->notifier(counterProvider).set(2);
  QCOMPARE(calls, 1);

  // A sink kept past its build's end publishes nothing.
  container->invalidate(stream);
  // Invalidation ended the build that made this sink, so it is inactive.
  QVERIFY(!staleSink->active());
  staleSink->add(3);
  // Adding to the stale sink reaches no listener.
  QCOMPARE(streamCalls, 0);

  auto survivor = container->listen(counterProvider, [&](int) { ++calls; });
  // Destroying the container disposes counter once and closes every subscription. The survivor is
  // not called during teardown, so calls stays 1.
  container.reset();
  QVERIFY(!survivor.active());
  QCOMPARE(journal->disposes.value("counter"), 1);
  QCOMPARE(calls, 1);
}

void ContainerTest::overrides() {
  // Derives from Counter, so code expecting a Counter works with it. Its build does not call
  // built() and starts at 40.
  struct FakeCounter : Counter {
    int build(Ref &) override { return 40; }
  };
  Container container({leafProvider.overrideWithValue(100),
                       counterProvider.overrideWith([] { return std::make_unique<FakeCounter>(); }),
                       pageProvider.overrideWith([](Ref &) -> QCoro::Task<QString> { co_return QStringLiteral("canned"); })});
  // Overridden leaf gives 100, plus 1.
  QCOMPARE(container.read(leafUserProvider), 101);
  // The fake counter's 40, plus 1.
  QCOMPARE(container.read(leftProvider), 41);
  // An async body that finishes at once lands without a loading step.
  QCOMPARE(describe(container.read(pageProvider)), QStringLiteral("(canned)"));

  Container plain;  // overrides belong to their container only
  // Without overrides, leaf's 7 plus 1.
  QCOMPARE(plain.read(leafUserProvider), 8);
}

namespace {
struct Session : AsyncNotifier<int> {
  QCoro::Task<int> build(Ref &ref) override {
    built(ref, QStringLiteral("session"));
    auto deferred = std::make_shared<Deferred<QString>>();
    journal->pending.push_back(deferred);
    // Suspends until the test resolves pending.back(), possibly after this notifier's provider is
    // gone.
    const QString text = co_await *deferred;
    // Logs mounted() after resuming, which tells whether the provider was disposed during the
    // wait.
    journal->events << QStringLiteral("resumed mounted=%1").arg(mounted() ? "yes" : "no");
    co_return text.toInt();
  }
};
// No body is given, so the container creates a Session by default construction.
const auto sessionProvider = AsyncNotifierProvider<Session>("sessionProvider", kAutoDispose);
}  // namespace

void ContainerTest::asyncNotifierAfterDisposeIsNotMounted() {
  Container container;
  int calls = 0;
  {
    // The subscription closes at the closing brace while the first load is still waiting.
    auto sub = container.listen(sessionProvider, [&](const AsyncValue<int> &) { ++calls; });
  }
  // With no listener left, the flush disposes the auto-dispose provider mid-load.
  container.flush();
  QVERIFY(!container.exists(sessionProvider));
  journal->pending.back()->resolve(QStringLiteral("5"));
  // The old Session resumed unmounted, and its result reached no listener.
  QCOMPARE(journal->events, QStringList{"resumed mounted=no"});
  QCOMPARE(calls, 0);

  // A new listen builds the provider again and waits on a new Deferred.
  auto sub = container.listen(sessionProvider, [&](const AsyncValue<int> &) { ++calls; });
  journal->pending.back()->resolve(QStringLiteral("6"));
  QCOMPARE(container.read(sessionProvider).value(), 6);
  QCOMPARE(calls, 1);
}

namespace {
// Where an awaited future ended: its value or the text of its error.
struct Outcome {
  bool done = false;
  QString text;
};
// Records the task's value, or "!" plus the exception's text. done is set in either case.
QCoro::Task<void> capture(QCoro::Task<QString> task, std::shared_ptr<Outcome> outcome) {
  try {
    outcome->text = co_await std::move(task);
  } catch (const std::exception &e) {
    outcome->text = QStringLiteral("!") + QString::fromUtf8(e.what());
  }
  outcome->done = true;
}
// Starts capture and returns the Outcome it fills. The test checks done right after resolving,
// without running the event loop.
std::shared_ptr<Outcome> await(QCoro::Task<QString> task) {
  auto outcome = std::make_shared<Outcome>();
  capture(std::move(task), outcome);
  return outcome;
}
}  // namespace

void ContainerTest::futureGivesTheNextSettledValue() {
  auto container = std::make_unique<Container>();
  // The first future starts the first build and waits for it to settle.
  auto first = await(container->future(pageProvider));
  QVERIFY(!first->done);
  journal->pending.back()->resolve(QStringLiteral("a"));
  // Resolving the Deferred completes the awaiting coroutine synchronously.
  QVERIFY(first->done);
  QCOMPARE(first->text, QStringLiteral("a"));

  // Settled: at once. Invalidated: the new load, never the old data.
  QCOMPARE(await(container->future(pageProvider))->text, QStringLiteral("a"));
  // After an invalidation the future waits for the new load, not the old "a".
  container->invalidate(pageProvider);
  auto second = await(container->future(pageProvider));
  QVERIFY(!second->done);
  journal->pending.back()->fail(std::make_exception_ptr(std::runtime_error("offline")));
  // A failed load ends the waiting future with that error.
  QCOMPARE(second->text, QStringLiteral("!offline"));

  // Waiting keeps the provider; destroying the container ends the wait with an error.
  container->invalidate(pageProvider);
  auto third = await(container->future(pageProvider));
  // Destroys the container while the third load is still waiting.
  container.reset();
  // Not done synchronously at teardown.
  QVERIFY(!third->done);
  // Finishes later as the event loop runs, with error text that starts with "!".
  QTRY_VERIFY(third->done);
  QVERIFY(third->text.startsWith(QLatin1Char('!')));
}

TAVU_TEST_GUILESS_MAIN(ContainerTest)
#include "container_test.moc"
