/*
 * Drives the device-setup prompt and its sheet. DeviceSetupPromptModel offers once after attaching
 * and on each checklist change while no call is listed. run sets the shared sheet flag, emits
 * sheetRequested with the items still to ask about and waits for closed. SetupSheetModel steps
 * through those items: next marks the item prompted, requests it when allowed, then moves to the
 * next item not done or emits finished.
 */
#include "features/settings/device_setup_prompt.h"

#include "core/device_setup/device_setup_controller.h"
#include "core/sip/sip_providers.h"
#include "core/widgets/toasts.h"
#include "platform/async/detach_task.h"

#include <QLoggingCategory>
#include <qcoro/qcorosignal.h>

Q_LOGGING_CATEGORY(lcDeviceSetup, "tavu.settings.setup")

namespace tavu {
namespace {

// Set while a device-setup sheet is open.
bool setupSheetOpen = false;

}  // namespace

// The contacts item, and any value not listed, falls through to the contacts icon, so every value
// gets a path.
QString setupItemIcon(SetupItem item) {
  switch (item) {
    case SetupItem::background: return QStringLiteral("icons/notifications-active.svg");
    case SetupItem::battery: return QStringLiteral("icons/battery-charging.svg");
    case SetupItem::autostart: return QStringLiteral("icons/restart.svg");
    case SetupItem::notifications: return QStringLiteral("icons/notifications.svg");
    case SetupItem::microphone: return QStringLiteral("icons/mic.svg");
    case SetupItem::contacts: break;
  }
  return QStringLiteral("icons/contacts.svg");
}

void SetupSheetModel::setItems(QList<SetupItem> items) {
  items_ = std::move(items);
  index_ = 0;
  busy_ = false;
  emit changed();
}

void SetupSheetModel::start(const QList<int> &items) {
  QList<SetupItem> list;
  for (int item : items) list << SetupItem(item);
  setItems(list);
}

QString SetupSheetModel::step() const {
  // A single item shows no step text. For example, 3 items at index 1 give "Step 2 of 3".
  if (items_.size() < 2) return {};
  return QStringLiteral("Step %1 of %2").arg(index_ + 1).arg(items_.size());
}

QString SetupSheetModel::icon() const { return items_.isEmpty() ? QString() : setupItemIcon(items_.at(index_)); }
QString SetupSheetModel::title() const { return items_.isEmpty() ? QString() : tavu::title(items_.at(index_)); }
QString SetupSheetModel::description() const {
  return items_.isEmpty() ? QString() : tavu::description(items_.at(index_));
}
QString SetupSheetModel::allowLabel() const {
  return !items_.isEmpty() && items_.at(index_) == SetupItem::autostart ? QStringLiteral("Open Settings")
                                                                         : QStringLiteral("Allow");
}

void SetupSheetModel::next(bool allow) {
  // Ignored while a request runs or when there are no items, so a second tap during a request
  // cannot advance twice.
  if (busy_ || items_.isEmpty()) return;
  detachTask(lcDeviceSetup, "a device-setup step failed", this,
             [allow](SetupSheetModel &sheet) { return sheet.advance(allow); });
}

QCoro::Task<> SetupSheetModel::advance(bool allow) {
  auto *c = container();
  if (!c) co_return;
  // Guards the members used after the request's await, in case the sheet is destroyed meanwhile.
  QPointer<SetupSheetModel> self(this);
  const SetupItem item = items_.at(index_);
  auto &setup = c->notifier(deviceSetupProvider);
  setup.markPrompted(item);
  if (allow) {
    busy_ = true;
    emit changed();
    co_await setup.request(item);
    if (!self) co_return;
    busy_ = false;
    emit changed();
  }
  // The checklist is read after the request, so items done by then are skipped. For example, with
  // items {a, b, c} at index 0 and b done, the sheet moves to c. With none left it emits finished.
  const QList<SetupItem> done = c->read(deviceSetupProvider).done;
  for (int i = index_ + 1; i < items_.size(); ++i) {
    if (done.contains(items_.at(i))) continue;
    index_ = i;
    emit changed();
    co_return;
  }
  emit finished();
}

// Without a pending wait there is nothing to end.
DeviceSetupPromptModel::~DeviceSetupPromptModel() {
  if (!waiting_) return;
  // The screen is gone while its sheet was open: the flag is cleared and the wait ends.
  *alive_ = false;
  setupSheetOpen = false;
  emit closed();
}

bool DeviceSetupPromptModel::sheetOpen() { return setupSheetOpen; }

void DeviceSetupPromptModel::offer() {
  detachTask(lcDeviceSetup, "the device-setup prompt failed", this, [](DeviceSetupPromptModel &m) { return m.run(); });
}

void DeviceSetupPromptModel::sheetClosed() { emit closed(); }

void DeviceSetupPromptModel::attached(state::Container &container) {
  listen(deviceSetupProvider, [this](const DeviceSetupState &) { offerWhileIdle(); });
  QMetaObject::invokeMethod(this, &DeviceSetupPromptModel::offerWhileIdle, Qt::QueuedConnection);
  Q_UNUSED(container);
}

void DeviceSetupPromptModel::offerWhileIdle() {
  auto *c = container();
  if (!c) return;
  const auto calls = c->read(callsProvider);
  // Only a loaded, non-empty call list holds the offer back. While calls are loading or failed,
  // valueOrNull is null and the offer goes ahead.
  if (const auto *list = calls.valueOrNull(); list && !list->isEmpty()) return;
  offer();
}

QCoro::Task<> DeviceSetupPromptModel::run() {
  auto *c = container();
  // The run-wide flag keeps a second prompt from opening a sheet while one is already open.
  if (!c || setupSheetOpen) co_return;
  const DeviceSetupState state = c->read(deviceSetupProvider);
  if (!state.loaded || state.toPrompt().isEmpty()) co_return;
  setupSheetOpen = true;
  waiting_ = true;
  QList<int> items;
  for (SetupItem item : state.toPrompt()) items << int(item);
  // A copy of the shared flag is kept in the coroutine frame, so it outlives the model if the
  // model is destroyed before closed arrives.
  const std::shared_ptr<bool> alive = alive_;
  emit sheetRequested(items);
  co_await qCoro(this, &DeviceSetupPromptModel::closed);
  if (!*alive) co_return;
  waiting_ = false;
  const DeviceSetupState after = c->read(deviceSetupProvider);
  // Any available item still not done once the sheet has closed earns the reminder toast.
  const bool remaining = std::any_of(after.available.begin(), after.available.end(),
                                     [&](SetupItem item) { return !after.done.contains(item); });
  if (remaining) showToast(QStringLiteral("You can finish this later in Settings."));
  setupSheetOpen = false;
}

void DeviceSetupSectionModel::attached(state::Container &container) {
  // Only re-signals the section; shown is false on every change.
  watch(deviceSetupProvider, [this](const DeviceSetupState &) { emit changed(); });
  Q_UNUSED(container);
}

}  // namespace tavu

#include "moc_device_setup_prompt.cpp"
