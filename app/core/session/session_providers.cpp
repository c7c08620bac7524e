/*
 * Wires the session store, the controller's dependencies and the session notifier into the state
 * providers, and derives the API client and profile from the session value. The notifier makes its
 * SessionController on the first build, awaits its restore, then republishes every later changed()
 * as data or error. apiProvider watches sessionProvider through select for only the API client;
 * profileOf reads the profile from a given value. Both go through publishedSession, so loading,
 * error and signed-out all give none.
 */
#include "core/session/session_providers.h"

#include "core/sip/sip_providers.h"
#include "platform/protect/data_protector.h"

#include <stdexcept>

namespace tavu {
namespace {

using SessionValue = state::AsyncValue<std::optional<PhoneSession>>;

// Points at the optional only when the value holds data and that data holds a session; null for
// loading, an error, or signed out.
const std::optional<PhoneSession> *publishedSession(const SessionValue &value) {
  const auto *session = value.valueOrNull();
  return session && *session ? session : nullptr;
}

}  // namespace

const state::Provider<std::shared_ptr<const SessionStore>> sessionStoreProvider(
    QStringLiteral("sessionStoreProvider"), [](state::Ref &) -> std::shared_ptr<const SessionStore> {
      std::shared_ptr<const platform::DataProtector> protector = platform::makeUserDataProtector();
      // The folder is looked up through a callback, so defaultDirectory runs at each path lookup
      // and not once here.
      return std::make_shared<const SessionStore>([] { return SessionStore::defaultDirectory(); }, std::move(protector));
    });

const state::Provider<SessionDeps> sessionDepsProvider(QStringLiteral("sessionDepsProvider"), [](state::Ref &ref) {
  return desktopSessionDeps(ref.read(sessionStoreProvider), ref.read(sipServiceProvider), ref.read(appLifecycleProvider));
});

QCoro::Task<std::optional<PhoneSession>> SessionNotifier::build(state::Ref &ref) {
  // A later build reuses the same controller; its restore runs only once, so a rebuild yields the
  // current session.
  if (!controller_) controller_ = std::make_unique<SessionController>(ref.read(sessionDepsProvider));
  SessionController *controller = controller_.get();
  co_await controller->restore();
  // From here on every value of the controller is published, also after a restore that failed:
  // a sign-in from the connect screen then still reaches the screens.
  if (!following_) {
    // The handler is connected once across rebuilds. Passing the controller as context ties the
    // connection to the controller's lifetime.
    following_ = QObject::connect(controller, &SessionController::changed, controller, [this, controller] {
      if (controller->phase() == SessionController::Phase::failed) {
        setState(SessionValue::error(controller->error()));
      } else {
        setState(SessionValue::data(controller->session()));
      }
    });
  }
  // A failed restore is rethrown, so the first build itself ends in an error value, not in none.
  if (controller->phase() == SessionController::Phase::failed) std::rethrow_exception(controller->error());
  co_return controller->session();
}

SessionController &SessionNotifier::controller() {
  // controller() is only usable after the provider has been read once, since the build makes the
  // controller.
  if (!controller_) throw std::logic_error("sessionProvider was not read yet");
  return *controller_;
}

const state::AsyncNotifierProvider<SessionNotifier> sessionProvider(QStringLiteral("sessionProvider"));

const state::Provider<std::optional<TavuApi>> apiProvider(QStringLiteral("apiProvider"), [](state::Ref &ref) {
  return ref.watch(sessionProvider.select([](const SessionValue &value) -> std::optional<TavuApi> {
    const auto *session = publishedSession(value);
    return session ? (*session)->api : std::nullopt;
  }));
});

std::optional<PhoneProfile> profileOf(const SessionValue &value) {
  const auto *session = publishedSession(value);
  return session ? (*session)->profile : std::nullopt;
}

}  // namespace tavu
