#pragma once
// The server's event stream as providers: the events of the signed-in session's API client, and
// their debounced counts per topic.

#include "core/api/event_stream.h"
#include "core/api/tavu_event.h"
#include "core/events/tavu_topics.h"
#include "platform/state/state.h"

namespace tavu {

// The events of the current API client's stream (TavuApi::events); without a client (signed out,
// loading) no event ever comes. The stream waits and counts its silence on clockProvider. A new
// client ends the old stream, which closes its connection, and listens to a new one. The stream
// connects again at once when the SIP engine sees the network change, and when the application
// resumes after the connection has brought nothing for a long time (EventStream::kQuietAfter): it
// may have died without a word. A resume with a live stream sends nothing. A 401 of the stream
// arrives as the error "Signed out" (a TavuApiException with status 401).
extern const state::StreamProvider<TavuEvent> tavuEventsProvider;

// The debounced count of each topic; the root keeps it alive while signed in.
extern const state::NotifierProvider<TavuTopics> tavuTopicsProvider;

}  // namespace tavu
