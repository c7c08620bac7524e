/*
 * Defines the providers behind the phone-link service: the host messenger, the window-raising
 * callback, and a bool provider whose creation builds the service from the SIP service and the
 * clock.
 */
#include "core/links/phone_link_providers.h"

#include "core/links/phone_link_service.h"
#include "core/sip/sip_providers.h"
#include "core/widgets/window_chrome.h"
#include "platform/state/clock_provider.h"
#include "platform/channel/host_messenger.h"
#include "platform/window/window_manager.h"

namespace tavu {

const state::Provider<channel::BinaryMessenger *> phoneLinkMessengerProvider(
    "phoneLinkMessengerProvider", [](state::Ref &) { return channel::hostMessenger(); });

const state::Provider<std::function<void()>> phoneLinkShowWindowProvider("phoneLinkShowWindowProvider", [](state::Ref &) {
  return std::function<void()>([] {
    // Does nothing while there is no main window.
    if (auto *window = mainWindow()) {
      window->show();
      window->focus();
    }
  });
});

const state::Provider<bool> phoneLinkDialerProvider("phoneLinkDialerProvider", [](state::Ref &ref) {
  auto *service = new PhoneLinkService(*ref.read(sipServiceProvider), ref.read(phoneLinkMessengerProvider),
                                       ref.read(phoneLinkShowWindowProvider), ref.read(clockProvider));
  // The service belongs to the provider's disposal rather than to a Qt parent. The returned true
  // only marks that the service exists.
  ref.onDispose([service] { delete service; });
  return true;
});

}  // namespace tavu
