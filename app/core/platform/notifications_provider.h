#pragma once
// The desktop notifications every feature shows through: the run's one object, set up by the
// entry under the application's name. Tests override it with their own.

#include "platform/notify/notifications.h"
#include "platform/state/state.h"

namespace tavu {

extern const state::Provider<platform::Notifications *> notificationsProvider;

}  // namespace tavu
