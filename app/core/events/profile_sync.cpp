#include "core/events/profile_sync.h"

#include "core/api/tavu_api_exception.h"
#include "core/events/event_providers.h"
#include "core/session/session_providers.h"

#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcEvents, "tavu.events")

namespace tavu {
namespace {

bool signedOutError(const state::AsyncValue<TavuEvent> &value) {
  if (!value.hasError()) return false;
  try {
    std::rethrow_exception(value.error());
  } catch (const TavuApiException &error) {
    return error.statusCode() == 401;
  } catch (...) {
    return false;
  }
}

// Detached: nothing may escape into the event loop.
QCoro::Task<> refreshDetached(QPointer<SessionController> controller) {
  try {
    if (controller) co_await controller->refreshProfile();
  } catch (const std::exception &error) {
    qCWarning(lcEvents) << "profile refresh on a server event failed:" << error.what();
  } catch (...) {
    qCWarning(lcEvents) << "profile refresh on a server event failed";
  }
}

}  // namespace

bool wantsProfileRefresh(const state::AsyncValue<TavuEvent> &value) {
  if (const TavuEvent *event = value.valueOrNull()) {
    const QString &topic = event->topic;
    if (topic == QLatin1String("configuration") || topic == QLatin1String("directory") ||
        topic == QLatin1String("connected"))
      return true;
  }
  return signedOutError(value);
}

const state::Provider<bool> profileSyncProvider(QStringLiteral("profileSyncProvider"), [](state::Ref &ref) {
  ref.listen(tavuEventsProvider, [ref](const state::AsyncValue<TavuEvent> &next) {
    if (!wantsProfileRefresh(next)) return;
    refreshDetached(QPointer<SessionController>(&ref.notifier(sessionProvider).controller()));
  });
  return true;
});

}  // namespace tavu
