#pragma once
// The session-scoped background services: from the first time the root builds with a session
// they run for the rest of the run, also after a sign-out.

#include "platform/state/container.h"

#include <vector>

namespace tavu {

// Creates the services and returns the subscriptions that keep them alive; none of them is
// released when the subscriptions close (their providers are not disposed automatically), so a
// second call makes nothing new.
std::vector<state::Subscription> keepSessionServicesAlive(state::Container &container);

}  // namespace tavu
