/*
 * Runs the update check as a shared future provider and feeds its result to two view-models.
 * current() yields no version, so check() completes with nothing. The updates section therefore
 * stays hidden and checkAgain returns early. RequiredUpdateOffer defers offerRequiredUpdate to the
 * event loop, which awaits the provider unless the offered flag is set.
 */
#include "features/settings/app_updates.h"

#include "core/widgets/toasts.h"
#include "platform/async/detach_task.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcUpdates, "tavu.settings.updates")

namespace tavu {
namespace {

// Set once the required-update offer has been made; nothing sets it in this build.
bool requiredUpdateOffered = false;

}  // namespace

std::optional<AppVersion> AppUpdates::current() { return std::nullopt; }

QCoro::Task<std::optional<UpdateCheck>> AppUpdates::check() {
  const std::optional<AppVersion> running = current();
  // An UpdateCheck exists only when a running version is known.
  if (!running) co_return std::nullopt;
  co_return UpdateCheck{*running};
}

const state::FutureProvider<std::optional<UpdateCheck>> appUpdateProvider(
    QStringLiteral("appUpdateProvider"), [](state::Ref &) { return AppUpdates::check(); });

QCoro::Task<> offerRequiredUpdate(state::Container &container) {
  if (requiredUpdateOffered) co_return;
  co_await container.future(appUpdateProvider);
}

void RequiredUpdateOffer::attached(state::Container &container) {
  QMetaObject::invokeMethod(
      this,
      [this] {
        // The container is looked up when the queued task runs, so an offer that has no container
        // by then does nothing.
        detachTask(lcUpdates, "the update offer failed", this, [](RequiredUpdateOffer &offer) -> QCoro::Task<> {
          if (auto *c = offer.container()) co_await offerRequiredUpdate(*c);
        });
      },
      Qt::QueuedConnection);
  Q_UNUSED(container);
}

QString AppUpdatesModel::version() const {
  if (!check_) return {};
  // For example, name "2.1" and build "45" give "2.1 (45)".
  return check_->current.name + QStringLiteral(" (") + check_->current.build + QLatin1Char(')');
}

void AppUpdatesModel::checkAgain() {
  auto *c = container();
  // Without a result there is no row to tap, so nothing is rechecked. Invalidating makes the
  // provider run the check again.
  if (!c || !check_) return;
  c->invalidate(appUpdateProvider);
  showToast(QStringLiteral("Checking for updates…"));
}

void AppUpdatesModel::attached(state::Container &container) {
  watch(appUpdateProvider, [this](const state::AsyncValue<std::optional<UpdateCheck>> &value) {
    const auto *check = value.valueOrNull();
    // A loading or failed value has no value, so check_ is cleared and the row hides.
    check_ = check ? *check : std::nullopt;
    emit changed();
  });
  Q_UNUSED(container);
}

}  // namespace tavu

#include "moc_app_updates.cpp"
