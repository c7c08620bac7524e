/*
 * Makes the calling provider rebuild when the summed debounced counts of the given topics change.
 */
#include "core/events/reload_on.h"

#include "core/events/event_providers.h"

namespace tavu {

void reloadOn(const state::Ref &ref, QStringList topics) {
  ref.watch(tavuTopicsProvider.select(
      [topics = std::move(topics)](const TopicCounts &counts) { return topicSum(counts, topics); }));
}

}  // namespace tavu
