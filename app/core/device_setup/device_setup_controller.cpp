/*
 * Runs the device-setup checklist as a state notifier. build publishes a blank state; on the next
 * event-loop turn, load merges the items saved in setup.json with the platform's status answer and
 * marks the state loaded. refresh, request and the app's resume signal read the status again
 * through status(), which keeps only the platform's items, in their order. Each coroutine takes a
 * weak pointer before awaiting and stops on waking if the controller is gone or unmounted.
 * Requests answered with "settings" share one promise, which the next resume finishes.
 */
#include "core/device_setup/device_setup_controller.h"

#include "core/device_setup/prompted_items_file.h"
#include "core/device_setup/setup_channel.h"
#include "core/lifecycle/lifecycle_providers.h"
#include "core/widgets/window_chrome.h"
#include "platform/async/detach_task.h"
#include "platform/channel/host_messenger.h"

#include <QCoroFuture>
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcSetup)

namespace tavu {
namespace {

// `items` with every item of `more` that it does not hold yet appended.
QList<SetupItem> unite(QList<SetupItem> items, const QList<SetupItem> &more) {
  for (SetupItem item : more) {
    if (!items.contains(item)) items.append(item);
  }
  return items;
}

}  // namespace

std::shared_ptr<const DeviceSetupEnv> defaultDeviceSetupEnv() {
  std::optional<QList<SetupItem>> items;
  // Only a non-desktop build gets an item list, here empty. A missing list is what hasPlatformSide
  // reads as no platform side.
  if (!isDesktop()) items = QList<SetupItem>{};
  return std::make_shared<const DeviceSetupEnv>(DeviceSetupEnv{
      std::move(items), channel::hostMessenger(), std::make_shared<const PreferenceFile>(QString::fromLatin1(kSetupFileName))});
}

const state::Provider<std::shared_ptr<const DeviceSetupEnv>> deviceSetupEnvProvider(
    QStringLiteral("deviceSetupEnvProvider"), [](state::Ref &) { return defaultDeviceSetupEnv(); });

const state::NotifierProvider<DeviceSetupController> deviceSetupProvider(QStringLiteral("deviceSetupProvider"));

DeviceSetupState DeviceSetupController::build(state::Ref &ref) {
  env_ = ref.read(deviceSetupEnvProvider);
  // Each build starts without a shared resume wait from before.
  pendingResume_.reset();
  // Without a platform side the checklist is final at once: empty and loaded, with no resume hook
  // and no load.
  if (!hasPlatformSide()) return DeviceSetupState{{}, {}, {}, true};
  // ref.lifetime() is the connection's context, so Qt drops the connection when that object is
  // destroyed.
  if (AppLifecycle *lifecycle = ref.read(appLifecycleProvider))
    QObject::connect(lifecycle, &AppLifecycle::resumed, ref.lifetime(), [this] { resumed(); });
  // Started on the next turn: a platform side that answers at once must not publish a state
  // before this build has returned its own.
  QMetaObject::invokeMethod(ref.lifetime(), [this] { detachTask(lcSetup, "device setup failed", load()); }, Qt::QueuedConnection);
  return DeviceSetupState{};
}

QCoro::Task<> DeviceSetupController::load() {
  const std::weak_ptr<DeviceSetupController> weak = weak_from_this();
  // The saved items are read before the status call, so an item marked while the call is pending
  // is added from current.prompted below.
  const QList<SetupItem> saved = readPrompted(*env_->file);
  const std::optional<Status> read = co_await status();
  const auto self = weak.lock();
  if (!self || !mounted()) co_return;
  const DeviceSetupState &current = state();
  // A failed status keeps the available and done lists the state already holds.
  const Status now = read.value_or(Status{current.available, current.done});
  // An item recorded while the status was on its way stays recorded.
  setState(current.copyWith(now.first, now.second, unite(saved, current.prompted), true));
}

QCoro::Task<std::optional<DeviceSetupController::Status>> DeviceSetupController::status() const {
  // load and refresh only call this with a platform side, so the fallback list is never used by
  // them.
  const QList<SetupItem> items = env_->platformItems.value_or(QList<SetupItem>{});
  const std::optional<SetupChannel::Status> answer = co_await SetupChannel(env_->messenger).status();
  if (!answer) co_return std::nullopt;
  Status result;
  // Walking the platform's items, not the answer, keeps the platform's order and drops keys it
  // lacks. Items {bg, battery, mic, contacts} with answer {contacts: false, battery: true} give
  // available {battery, contacts} and done {battery}.
  for (SetupItem item : items) {
    const auto it = answer->find(name(item));
    if (it == answer->end()) continue;
    result.first.append(item);
    if (it->second) result.second.append(item);
  }
  co_return result;
}

QCoro::Task<> DeviceSetupController::refresh() {
  if (!hasPlatformSide()) co_return;
  const std::weak_ptr<DeviceSetupController> weak = weak_from_this();
  const std::optional<Status> read = co_await status();
  const auto self = weak.lock();
  if (!self || !mounted() || !read) co_return;
  // Only available and done change; prompted and loaded stay as they are.
  setState(state().copyWith(read->first, read->second));
}

QCoro::Task<> DeviceSetupController::request(SetupItem item) {
  if (!hasPlatformSide()) co_return;
  std::weak_ptr<DeviceSetupController> weak = weak_from_this();
  const std::optional<QString> answer = co_await SetupChannel(env_->messenger).request(name(item));
  // Any other answer, a failed call included, refreshes at once.
  if (answer == QStringLiteral("settings")) {
    {
      // The scoped lock lets go of the strong reference before the wait, so a waiting request does
      // not keep a disposed controller alive.
      const auto self = weak.lock();
      if (!self || !mounted()) co_return;
    }
    co_await nextResume();
  }
  const auto self = weak.lock();
  if (!self || !mounted()) co_return;
  co_await refresh();
}

void DeviceSetupController::markPrompted(SetupItem item) {
  if (!hasPlatformSide()) return;
  QList<SetupItem> prompted = unite(state().prompted, {item});
  // Before the saved items are loaded, writing only these would drop them from the file.
  if (!state().loaded) prompted = unite(readPrompted(*env_->file), prompted);
  setState(state().copyWith(std::nullopt, std::nullopt, prompted));
  // The state is published before the write; a failed write is only logged.
  writePrompted(*env_->file, prompted);
}

QFuture<void> DeviceSetupController::nextResume() {
  // Every caller until the next resume gets the same future.
  if (!pendingResume_) {
    pendingResume_ = std::make_shared<QPromise<void>>();
    pendingResume_->start();
  }
  return pendingResume_->future();
}

void DeviceSetupController::resumed() {
  // The member is cleared before finishing, so a request that asks again after waking waits for a
  // later resume.
  if (auto pending = std::exchange(pendingResume_, nullptr)) pending->finish();
  // Refreshes on every resume, even when no request is waiting.
  detachTask(lcSetup, "device setup failed", refresh());
}

}  // namespace tavu
