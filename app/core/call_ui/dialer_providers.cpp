#include "core/call_ui/dialer_providers.h"

namespace tavu {
namespace {

template <class T>
T *ownedByRun(state::Ref &ref) {
  auto *object = new T;
  ref.onDispose([object] { delete object; });
  return object;
}

}  // namespace

const state::Provider<DialerInput *> dialerInputProvider("dialerInputProvider", &ownedByRun<DialerInput>);
const state::Provider<DialerFocus *> dialerFocusProvider("dialerFocusProvider", &ownedByRun<DialerFocus>);
const state::Provider<DialController *> dialerNumberProvider("dialerNumberProvider", &ownedByRun<DialController>);

}  // namespace tavu
