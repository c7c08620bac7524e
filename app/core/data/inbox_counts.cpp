/*
 * Derives the unread-feedback count from the watched feedback list, giving 0 while that list has
 * no value.
 */
#include "core/data/inbox_counts.h"

#include "core/data/feedback_provider.h"

namespace tavu {

const state::Provider<int> unreadFeedbackProvider(QStringLiteral("unreadFeedbackProvider"), [](state::Ref &ref) {
  const state::AsyncValue<FeedbackData> value = ref.watch(feedbackProvider);
  const FeedbackData *data = value.valueOrNull();
  return data ? unreadFeedbackCount(*data) : 0;
});

}  // namespace tavu
