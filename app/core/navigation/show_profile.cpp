/*
 * One FocusRequest for the profile sheet, deleted on dispose; both showProfile overloads read it
 * through the ref or the container and mark it pending.
 */
#include "core/navigation/show_profile.h"

namespace tavu {

const state::Provider<FocusRequest *> showProfileProvider(QStringLiteral("showProfileProvider"), [](state::Ref &ref) {
  auto *request = new FocusRequest;
  ref.onDispose([request] { delete request; });
  return request;
});

void showProfile(state::Ref &ref) { ref.read(showProfileProvider)->request(); }
void showProfile(state::Container &container) { container.read(showProfileProvider)->request(); }

}  // namespace tavu
