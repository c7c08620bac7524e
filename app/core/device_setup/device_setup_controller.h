#pragma once
// The device-setup checklist of the handheld flavour: the platform's side answers over
// "tavu/setup" which items apply and which are granted; setup.json remembers which items the user
// was already asked about. On the desktop there is no platform side: the checklist is loaded and
// empty at once, the channel is never called and setup.json is never read or written.

#include "core/device_setup/device_setup_state.h"
#include "core/prefs/preference_file.h"
#include "platform/channel/binary_messenger.h"
#include "platform/state/state.h"

#include <QFuture>
#include <QPromise>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>
#include <utility>

namespace tavu {

struct DeviceSetupEnv {
  // The items of the running platform, in its order; nothing when it has no device-setup side.
  std::optional<QList<SetupItem>> platformItems;
  channel::BinaryMessenger *messenger = nullptr;  // null: nobody answers
  std::shared_ptr<const PreferenceFile> file;     // setup.json
};
// The desktop has no device-setup side; a handheld build would list its items here.
std::shared_ptr<const DeviceSetupEnv> defaultDeviceSetupEnv();
extern const state::Provider<std::shared_ptr<const DeviceSetupEnv>> deviceSetupEnvProvider;

class DeviceSetupController : public state::Notifier<DeviceSetupState>,
                              public std::enable_shared_from_this<DeviceSetupController> {
 public:
  DeviceSetupState build(state::Ref &ref) override;

  // Asks the platform to grant `item`; when it sent the user to the system's settings, waits for
  // the app's next return to the foreground. Completes once the state has been refreshed.
  QCoro::Task<> request(SetupItem item);
  // Reads the status again into `available` and `done`; a failed call keeps both.
  QCoro::Task<> refresh();
  // Records that the user was asked about `item`, at once in the state, then in setup.json.
  void markPrompted(SetupItem item);

 private:
  using Status = std::pair<QList<SetupItem>, QList<SetupItem>>;  // available, done
  QCoro::Task<> load();
  QCoro::Task<std::optional<Status>> status() const;
  QFuture<void> nextResume();
  void resumed();
  bool hasPlatformSide() const { return env_ && env_->platformItems.has_value(); }

  std::shared_ptr<const DeviceSetupEnv> env_;
  // The one wait for the return to the foreground that every "settings" answer shares.
  std::shared_ptr<QPromise<void>> pendingResume_;
};

extern const state::NotifierProvider<DeviceSetupController> deviceSetupProvider;

}  // namespace tavu
