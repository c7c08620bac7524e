#pragma once
// The feedback list as the inbox shares it.

#include "core/data/feedback.h"
#include "platform/state/state.h"

namespace tavu {

// The recordings and boxes of the signed-in user; none while signed out (without a request).
// Dropped when nothing watches it and fetched again when next watched; it loads again on the
// server's voicemail and connected events. A failed fetch or an answer that cannot be read fails it.
extern const state::FutureProvider<FeedbackData> feedbackProvider;

}  // namespace tavu
