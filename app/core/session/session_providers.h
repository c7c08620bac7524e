#pragma once
// How the screens reach the session: the store, the session (sessionProvider, its notifier holds
// the SessionController) and the session's API client.

#include "core/api/tavu_api.h"
#include "core/lifecycle/lifecycle_providers.h"
#include "core/session/phone_session.h"
#include "core/session/session_controller.h"
#include "core/session/session_store.h"
#include "platform/state/state.h"

#include <memory>
#include <optional>

namespace tavu {

// The one store of the run, in the per-user application-support folder, with the user's data
// protection.
extern const state::Provider<std::shared_ptr<const SessionStore>> sessionStoreProvider;
// What the session controller is built with. Tests override it.
extern const state::Provider<SessionDeps> sessionDepsProvider;

// The notifier behind sessionProvider: it owns the run's SessionController, restores the saved
// session as its build and publishes every later value of the controller.
class SessionNotifier : public state::AsyncNotifier<std::optional<PhoneSession>> {
 public:
  QCoro::Task<std::optional<PhoneSession>> build(state::Ref &ref) override;
  // The controller; made when the provider is first read.
  SessionController &controller();

 private:
  std::unique_ptr<SessionController> controller_;
  QMetaObject::Connection following_;
};

// Loading while the saved session is restored; then a session or none; an error when the restore
// failed unexpectedly.
extern const state::AsyncNotifierProvider<SessionNotifier> sessionProvider;
// The session's API client; none while signed out or loading.
extern const state::Provider<std::optional<TavuApi>> apiProvider;

// The published session's profile in a value of sessionProvider; none while signed out or loading.
std::optional<PhoneProfile> profileOf(const state::AsyncValue<std::optional<PhoneSession>> &value);

}  // namespace tavu
