#include "core/root/session_services.h"

#include "core/audio/call_sound_providers.h"
#include "core/audio/sound_providers.h"
#include "core/events/event_providers.h"
#include "core/links/phone_link_providers.h"
#include "core/sip/sip_providers.h"

namespace tavu {

std::vector<state::Subscription> keepSessionServicesAlive(state::Container &container) {
  // In the order the services depend on each other: the call sounds before the sound events, the
  // sound settings before anything plays a chosen ringtone, the phone-link dialer last (it may
  // dial at once).
  // The app-icon bookkeeping and the profile sync join this list when their services exist.
  std::vector<state::Subscription> kept;
  kept.push_back(container.listen(callSoundsProvider, [](bool) {}));
  kept.push_back(container.listen(soundEventsProvider, [](bool) {}));
  kept.push_back(container.listen(soundSettingsProvider, [](const SoundSettings &) {}));
  kept.push_back(container.listen(dialHistoryProvider, [](const QStringList &) {}));
  kept.push_back(container.listen(tavuTopicsProvider, [](const TopicCounts &) {}));
  kept.push_back(container.listen(phoneLinkDialerProvider, [](bool) {}));
  return kept;
}

}  // namespace tavu
