/*
 * Fetches the signed-in user's feedback as JSON and parses it into FeedbackData. Without an API
 * client it returns an empty value and registers no reload topics. kAutoDispose drops it once
 * nothing watches it.
 */
#include "core/data/feedback_provider.h"

#include "core/events/reload_on.h"
#include "core/session/session_providers.h"

namespace tavu {
namespace {

QCoro::Task<FeedbackData> loadFeedback(state::Ref &ref) {
  const std::optional<TavuApi> api = ref.watch(apiProvider);
  if (!api) co_return FeedbackData{};
  reloadOn(ref, {topic::voicemail, topic::connected});
  co_return FeedbackData::fromJson(co_await api->feedbackJson());
}

}  // namespace

const state::FutureProvider<FeedbackData> feedbackProvider(QStringLiteral("feedbackProvider"), loadFeedback,
                                                          state::kAutoDispose);

}  // namespace tavu
