/*
 * Builds the manager from the display preferences' file, the clock and the lifecycle, and ties its
 * life to the provider: disposing the provider deletes the manager.
 */
#include "core/app_icon/app_icon_providers.h"

#include "core/l10n/display_preferences.h"
#include "core/lifecycle/lifecycle_providers.h"
#include "platform/state/clock_provider.h"

namespace tavu {

const state::Provider<const AppIconManager *> appIconManagerProvider("appIconManagerProvider", [](state::Ref &ref) {
  auto *manager = new AppIconManager(ref.read(displayPreferencesEnvProvider)->file, ref.read(clockProvider),
                                     ref.read(appLifecycleProvider));
  ref.onDispose([manager] { delete manager; });
  ref.listen(appIconProvider, [manager](const QString &) { manager->iconPreferenceChanged(); });
  ref.listen(holidayIconsProvider, [manager](const bool &) { manager->iconPreferenceChanged(); });
  // Only the counter's change matters and its value is ignored, so each increment counts as one
  // pick.
  ref.listen(appIconPickedProvider, [manager](const int &) { manager->picked(); });
  return static_cast<const AppIconManager *>(manager);
});

}  // namespace tavu
