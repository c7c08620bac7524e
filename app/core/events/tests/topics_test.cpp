// The per-topic debounce of the server's events, on a manual clock.

#include "core/events/tests/event_feed.h"
#include "platform/state/clock_provider.h"
#include "platform/timing/testing/manual_clock.h"
#include "tests/suites/test_suite.h"

#include <QTest>

using namespace tavu;
using namespace tavu::testing;
using std::chrono::milliseconds;

namespace {

// "<ms>:<topic>" names an event at that time; "<ms>:!" a failure of the stream.
struct Step {
  qint64 at;
  QString topic;
};
// Splits each row at its first colon. Example: "150:calls" gives at 150 and topic "calls";
// "1000:!" gives topic "!".
QList<Step> steps(const QStringList &script) {
  QList<Step> out;
  for (const QString &row : script) {
    const auto colon = row.indexOf(QLatin1Char(':'));
    out.append({row.left(colon).toLongLong(), row.mid(colon + 1)});
  }
  return out;
}

}  // namespace

class TopicsTest : public QObject {
  Q_OBJECT

 private slots:
  // The debounce window in these rows is 400 ms per topic, counted from the topic's latest event.
  void debounce_data() {
    QTest::addColumn<QStringList>("events");
    // Every published change: "<ms>:<topic>=<count>".
    QTest::addColumn<QStringList>("changes");
    QTest::newRow("one event counts 400 ms later") << QStringList{"0:calls"} << QStringList{"400:calls=1"};
    QTest::newRow("a burst 100 ms apart counts once after the last")
        << QStringList{"0:voicemail", "100:voicemail", "200:voicemail", "300:voicemail", "400:voicemail"}
        << QStringList{"800:voicemail=1"};
    QTest::newRow("another topic inside a burst is not delayed by it")
        << QStringList{"0:voicemail", "100:voicemail", "150:calls", "200:voicemail", "300:voicemail", "400:voicemail"}
        << QStringList{"550:calls=1", "800:voicemail=1"};
    // The event at 399 restarts the inbox timer, so the single count lands at 399 + 400 = 799.
    QTest::newRow("399 ms apart is still one burst") << QStringList{"0:inbox", "399:inbox"} << QStringList{"799:inbox=1"};
    // At 400 the first timer fires before the second event is added, so two separate counts
    // follow.
    QTest::newRow("400 ms apart counts twice")
        << QStringList{"0:inbox", "400:inbox"} << QStringList{"400:inbox=1", "800:inbox=2"};
    QTest::newRow("topics nobody reloads on are counted too")
        << QStringList{"0:weather"} << QStringList{"400:weather=1"};
    // The failure at 1000 counts the last event again 400 ms later, at 1400.
    QTest::newRow("a failure of the stream counts the last event once more")
        << QStringList{"0:connected", "1000:!"} << QStringList{"400:connected=1", "1400:connected=2"};
    QTest::newRow("a failure before any event counts nothing") << QStringList{"0:!"} << QStringList{};
  }
  void debounce() {
    QFETCH(QStringList, events);
    QFETCH(QStringList, changes);
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    EventFeed feed;
    state::Container container({feed.stream(), clockProvider.overrideWithValue<std::shared_ptr<Clock>>(clock)});
    QStringList seen;
    // before is empty on the first change, so every topic present counts as changed; after that
    // only topics whose count differs are recorded, stamped with the clock's time.
    auto subscription = container.listen(tavuTopicsProvider, [&](const std::optional<TopicCounts> &before, const TopicCounts &after) {
      for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (!before || before->value(it.key()) != it.value())
          seen.append(QStringLiteral("%1:%2=%3").arg(clock->elapsed().count()).arg(it.key()).arg(it.value()));
      }
    });
    // Checks that listening to the topics made them subscribe to the feed.
    QVERIFY(feed.listened());
    for (const Step &step : steps(events)) {
      // Moves the clock to the step's time, which fires any timer due by then first; the steps
      // must be in ascending time.
      clock->advance(milliseconds(step.at - clock->elapsed().count()));
      if (step.topic == QLatin1String("!")) feed.fail(QStringLiteral("broken"));
      else feed.add(step.topic);
    }
    // Ten seconds is far past every window, so all pending counts fire before the comparison.
    clock->advance(milliseconds(10000));
    QCOMPARE(seen, changes);
  }

  void startsEmptyAndKeepsCountsOfOtherTopics() {
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    EventFeed feed;
    state::Container container({feed.stream(), clockProvider.overrideWithValue<std::shared_ptr<Clock>>(clock)});
    QVERIFY(container.read(tavuTopicsProvider).isEmpty());
    feed.add(QStringLiteral("calls"));
    clock->advance(milliseconds(400));
    feed.add(QStringLiteral("status"));
    clock->advance(milliseconds(400));
    // Counts persist per topic: the "calls" count stays when "status" is counted later.
    QCOMPARE(container.read(tavuTopicsProvider), (TopicCounts{{"calls", 1}, {"status", 1}}));
    // topicSum adds the listed topics; "connected" has no entry and adds nothing, so 1 + 1 = 2.
    QCOMPARE(topicSum(container.read(tavuTopicsProvider), {"calls", "connected", "status"}), 2);
  }

  // A count in flight when the provider goes is lost, and its timer must not reach the notifier
  // that is gone.
  void disposingCancelsThePendingTimers() {
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    EventFeed feed;
    auto container = std::make_unique<state::Container>(QList<state::Override>{feed.stream(), clockProvider.overrideWithValue<std::shared_ptr<Clock>>(clock)});
    container->read(tavuTopicsProvider);
    feed.add(QStringLiteral("calls"));
    feed.add(QStringLiteral("status"));
    // One 400 ms timer is pending for each topic, not a shared one.
    QCOMPARE(clock->pendingDelays(), (std::vector<milliseconds>{milliseconds(400), milliseconds(400)}));
    container.reset();
    // Destroying the container cancels both timers on the manual clock.
    QVERIFY(clock->pendingDelays().empty());
    // Advancing past both windows afterwards must fire nothing into the destroyed notifier.
    clock->advance(milliseconds(1000));
  }
};

TAVU_TEST_GUILESS_MAIN(TopicsTest)
#include "topics_test.moc"
