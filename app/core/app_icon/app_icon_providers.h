#pragma once
// How the run reaches the app-icon bookkeeping: the root screen keeps appIconManagerProvider
// alive while signed in; creating it creates the manager, disposing it disposes the manager. The
// manager's time and delay come from clockProvider.

#include "core/app_icon/app_icon_manager.h"
#include "platform/state/state.h"

#include <memory>

namespace tavu {

// The manager of this run (its value is only read by tests).
extern const state::Provider<const AppIconManager *> appIconManagerProvider;

}  // namespace tavu
