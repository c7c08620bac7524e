/*
 * Decides which states of the event stream call for a fresh profile, and turns that into a
 * provider. profileSyncProvider listens to tavuEventsProvider and, for each accepted state, starts
 * SessionController::refreshProfile detached; failures are only logged under "tavu.events". A
 * state is accepted when it carries a configuration, directory or connected topic, or holds a
 * TavuApiException with status 401.
 */
#include "core/events/profile_sync.h"

#include "core/api/event_topics.h"
#include "core/api/tavu_api_exception.h"
#include "core/events/event_providers.h"
#include "core/session/session_providers.h"
#include "platform/async/detach_task.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcEvents, "tavu.events")

namespace tavu {
namespace {

bool signedOutError(const state::AsyncValue<TavuEvent> &value) {
  if (!value.hasError()) return false;
  try {
    // Rethrowing is the only way to test the stored exception's type; an exception of any other
    // type counts as not signed out.
    std::rethrow_exception(value.error());
  } catch (const TavuApiException &error) {
    return error.statusCode() == 401;
  } catch (...) {
    return false;
  }
}

}  // namespace

bool wantsProfileRefresh(const state::AsyncValue<TavuEvent> &value) {
  // An error state can also carry an earlier event here; then the topic check comes first.
  if (const TavuEvent *event = value.valueOrNull()) {
    const QString &name = event->topic;
    if (name == topic::configuration || name == topic::directory || name == topic::connected) return true;
  }
  return signedOutError(value);
}

const state::Provider<bool> profileSyncProvider(QStringLiteral("profileSyncProvider"), [](state::Ref &ref) {
  ref.listen(tavuEventsProvider, [ref](const state::AsyncValue<TavuEvent> &next) {
    if (!wantsProfileRefresh(next)) return;
    detachTask(lcEvents, "profile refresh on a server event failed", &ref.notifier(sessionProvider).controller(),
               [](SessionController &controller) { return controller.refreshProfile(); });
  });
  // The value is always true; the provider exists only for its listener.
  return true;
});

}  // namespace tavu
