#pragma once
// The server's events turned into one count per topic. A burst of events of one topic, each less
// than 400 ms after the one before, raises that topic's count once, 400 ms after the last of them;
// topics do not delay each other. The timers run on clockProvider. Data providers watch sums of these counts (reloadOn).

#include "platform/state/state.h"
#include "platform/timing/clock.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <map>
#include <memory>

namespace tavu {

// Topic → how many (debounced) times it was named. A topic never named is absent (counts as 0).
using TopicCounts = QMap<QString, int>;

// The sum of the counts of `topics` (absent ones count 0).
qint64 topicSum(const TopicCounts &counts, const QStringList &topics);

class TavuTopics : public state::Notifier<TopicCounts> {
 public:
  static constexpr std::chrono::milliseconds kDebounce{400};

  TopicCounts build(state::Ref &ref) override;

 private:
  void onTopic(const QString &topic);
  void fire(const QString &topic);

  std::shared_ptr<Clock> clock_;
  // The pending timer of each topic: its task runs only while this context object lives, so
  // destroying the object cancels the timer.
  std::map<QString, std::unique_ptr<QObject>> pending_;
};

}  // namespace tavu
