#pragma once
// The user agent the running program gives each line.

#include "platform/sipua/user_agent.h"
#include "platform/timing/clock.h"

#include <memory>

namespace tavu {

// Every agent runs its SIP timers on `clock`.
sipua::UserAgentFactory defaultUserAgentFactory(std::shared_ptr<Clock> clock);

}  // namespace tavu
