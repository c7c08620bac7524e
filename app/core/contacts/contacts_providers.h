#pragma once

#include "core/contacts/device_contacts.h"
#include "platform/state/state.h"

#include <functional>

namespace tavu {

// How the address book is read: DeviceContacts::load. Tests override it.
extern const state::Provider<std::function<DeviceContacts()>> deviceContactsLoaderProvider;

// The device's address book; loaded again each time the application is resumed. Callers treat a
// value that is not there yet as DeviceContacts::empty().
extern const state::FutureProvider<DeviceContacts> deviceContactsProvider;

}  // namespace tavu
