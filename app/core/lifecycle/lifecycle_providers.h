#pragma once

#include "core/lifecycle/app_lifecycle.h"
#include "platform/state/state.h"

namespace tavu {

// The application's lifecycle events, following the running application.
extern const state::Provider<AppLifecycle *> appLifecycleProvider;

}  // namespace tavu
