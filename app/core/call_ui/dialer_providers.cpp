/*
 * Creates the dial field's run-wide objects and lets typed characters wait for a reader.
 */
#include "core/call_ui/dialer_providers.h"

#include <QMetaMethod>

namespace tavu {
namespace {

template <class T>
T *ownedByRun(state::Ref &ref) {
  // Made without a parent; the run's dispose callback deletes it.
  auto *object = new T;
  ref.onDispose([object] { delete object; });
  return object;
}

}  // namespace

void DialerInput::typeWhenRead(const QString &character) {
  // A connected reader takes the character at once; otherwise it is queued, and past kWaitingLimit
  // it is dropped.
  if (isSignalConnected(QMetaMethod::fromSignal(&DialerInput::typed))) {
    emit typed(character);
  } else if (waiting_.size() < kWaitingLimit) {
    waiting_.append(character);
  }
}

const state::Provider<DialerInput *> dialerInputProvider("dialerInputProvider", &ownedByRun<DialerInput>);
const state::Provider<DialerFocus *> dialerFocusProvider("dialerFocusProvider", &ownedByRun<DialerFocus>);
const state::Provider<DialController *> dialerNumberProvider("dialerNumberProvider", &ownedByRun<DialController>);

}  // namespace tavu

#include "moc_dialer_providers.cpp"
