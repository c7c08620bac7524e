#include "core/events/tavu_topics.h"

#include "core/events/event_providers.h"
#include "platform/state/clock_provider.h"

namespace tavu {

qint64 topicSum(const TopicCounts &counts, const QStringList &topics) {
  qint64 sum = 0;
  for (const QString &topic : topics) sum += counts.value(topic, 0);
  return sum;
}

TopicCounts TavuTopics::build(state::Ref &ref) {
  clock_ = ref.read(clockProvider);
  // A count still in flight when the provider goes is lost.
  ref.onDispose([this] { pending_.clear(); });
  // Every new state of the stream counts the event it carries: a loading or error state still
  // carries the last event, which then counts once more.
  ref.listen(tavuEventsProvider, [this](const state::AsyncValue<TavuEvent> &next) {
    if (const TavuEvent *event = next.valueOrNull()) onTopic(event->topic);
  });
  return {};
}

void TavuTopics::onTopic(const QString &topic) {
  auto &slot = pending_[topic];
  slot = std::make_unique<QObject>();  // the earlier timer of this topic, if any, is cancelled
  clock_->after(kDebounce, slot.get(), [this, topic] { fire(topic); });
}

void TavuTopics::fire(const QString &topic) {
  pending_.erase(topic);
  if (!mounted()) return;
  TopicCounts next = state();
  next[topic] = next.value(topic, 0) + 1;
  setState(std::move(next));
}

}  // namespace tavu
