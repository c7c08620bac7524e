/*
 * Subscribes to each session-scoped provider with a callback that ignores its value, so those
 * providers are built and run while the caller holds the returned subscriptions. The list's order
 * is the order of subscription.
 */
#include "features/shell/session_services.h"

#include "core/app_icon/app_icon_providers.h"
#include "core/audio/call_sound_providers.h"
#include "core/audio/clip_player_provider.h"
#include "core/audio/sound_providers.h"
#include "core/events/event_providers.h"
#include "core/events/profile_sync.h"
#include "core/links/phone_link_providers.h"
#include "core/sip/sip_providers.h"

namespace tavu {

std::vector<state::Subscription> keepSessionServicesAlive(state::Container &container) {
  // The call sounds first, the phone-link dialer last (it may dial at once).
  std::vector<state::Subscription> kept;
  // Only the subscription matters; each callback discards the value it is given.
  kept.push_back(container.listen(callSoundsProvider, [](bool) {}));
  kept.push_back(container.listen(appIconManagerProvider, [](const AppIconManager *) {}));
  kept.push_back(container.listen(soundEventsProvider, [](bool) {}));
  kept.push_back(container.listen(soundSettingsProvider, [](const SoundSettings &) {}));
  kept.push_back(container.listen(dialHistoryProvider, [](const QStringList &) {}));
  kept.push_back(container.listen(tavuTopicsProvider, [](const TopicCounts &) {}));
  kept.push_back(container.listen(profileSyncProvider, [](bool) {}));
  kept.push_back(container.listen(audioCacheCleanupProvider, [](bool) {}));
  kept.push_back(container.listen(phoneLinkDialerProvider, [](bool) {}));
  return kept;
}

}  // namespace tavu
