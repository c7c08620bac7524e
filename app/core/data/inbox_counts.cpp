#include "core/data/inbox_counts.h"

namespace tavu {

const state::Provider<int> unreadFeedbackProvider(QStringLiteral("unreadFeedbackProvider"), [](state::Ref &) { return 0; });

}  // namespace tavu
