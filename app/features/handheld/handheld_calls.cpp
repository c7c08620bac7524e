/*
 * Keeps mobileCallUiProvider alive while a session is published. It follows sessionProvider from
 * its current value, subscribes once when a session appears, and drops that subscription when the
 * session becomes empty.
 */
#include "features/handheld/handheld_calls.h"

#include "core/session/session_providers.h"
#include "features/handheld/mobile_call_ui.h"

namespace tavu {

HandheldCalls::HandheldCalls(state::Container &container, QObject *parent) : QObject(parent) {
  container.listen(
      sessionProvider, this,
      [this, &container](const state::AsyncValue<std::optional<PhoneSession>> &value) {
        if (value.isLoading() || value.hasError() || !value.hasValue()) return;
        if (!value.value()) {
          bridge_.reset();
        } else if (!bridge_) {
          bridge_ = container.listen(mobileCallUiProvider, [](bool) {});
        }
      },
      {.fireImmediately = true});
}

}  // namespace tavu

#include "moc_handheld_calls.cpp"
