#pragma once
// The user agent the running program gives each line.

#include "platform/sipua/user_agent.h"

namespace tavu {

sipua::UserAgentFactory defaultUserAgentFactory();

}  // namespace tavu
