/*
 * Provides the device address book as an asynchronous value, built by calling the loader held in
 * its own provider. The value is rebuilt each time the application is resumed, by invalidating
 * itself.
 */
#include "core/contacts/contacts_providers.h"

#include "core/lifecycle/lifecycle_providers.h"

namespace tavu {

const state::Provider<std::function<DeviceContacts()>> deviceContactsLoaderProvider(
    QStringLiteral("deviceContactsLoaderProvider"), [](state::Ref &) { return std::function<DeviceContacts()>(&DeviceContacts::load); });

// The resume signal is connected queued, with this build's lifetime as context, so the
// invalidation runs after the emit returns.
const state::FutureProvider<DeviceContacts> deviceContactsProvider(
    QStringLiteral("deviceContactsProvider"), [](state::Ref &ref) -> QCoro::Task<DeviceContacts> {
      // The listener goes with this build, so with the provider.
      QObject::connect(ref.read(appLifecycleProvider), &AppLifecycle::resumed, ref.lifetime(),
                       [ref] { ref.invalidateSelf(); }, Qt::QueuedConnection);
      // The loader is read at each build, so an override of it decides what every reload returns.
      co_return ref.read(deviceContactsLoaderProvider)();
    });

}  // namespace tavu
