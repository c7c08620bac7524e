#include "core/events/event_providers.h"

#include "core/session/session_providers.h"

namespace tavu {

const state::StreamProvider<TavuEvent> tavuEventsProvider(
    QStringLiteral("tavuEventsProvider"), [](state::Ref &ref, state::Sink<TavuEvent>) {
      const std::optional<TavuApi> api = ref.watch(apiProvider);
      if (!api) return;
    });

const state::Provider<Scheduler> topicsSchedulerProvider(QStringLiteral("topicsSchedulerProvider"),
                                                         [](state::Ref &) { return preciseScheduler(); });

const state::NotifierProvider<TavuTopics> tavuTopicsProvider(QStringLiteral("tavuTopicsProvider"));

}  // namespace tavu
