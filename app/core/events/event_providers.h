#pragma once
// The server's event stream as providers: the events of the signed-in session's API client, and
// their debounced counts per topic.

#include "core/api/tavu_event.h"
#include "core/events/tavu_topics.h"
#include "platform/state/state.h"
#include "platform/timing/scheduler.h"

namespace tavu {

// The events of the current API client's stream; without a client (signed out, loading) no event
// ever comes. A new client cancels the old stream and listens to a new one.
extern const state::StreamProvider<TavuEvent> tavuEventsProvider;

// The timers of the topic counting (the 400 ms debounce). Tests override it with a manual clock.
extern const state::Provider<Scheduler> topicsSchedulerProvider;

// The debounced count of each topic; the root keeps it alive while signed in.
extern const state::NotifierProvider<TavuTopics> tavuTopicsProvider;

}  // namespace tavu
