/*
 * Provides the address of the desktop notifications object; tests override this provider.
 */
#include "core/platform/notifications_provider.h"

namespace tavu {

const state::Provider<platform::Notifications *> notificationsProvider(
    "notificationsProvider", [](state::Ref &) { return &platform::desktopNotifications(); });

}  // namespace tavu
