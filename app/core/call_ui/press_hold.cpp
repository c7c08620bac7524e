/*
 * Tells a tap from a long press. press() arms a one-shot timer on the container's clock; when it
 * fires it marks the press as held. release() emits tapped() only for a press that was not held.
 */
#include "core/call_ui/press_hold.h"

#include "core/call_ui/call_metrics.h"
#include "platform/state/clock_provider.h"

#include <utility>

namespace tavu {

PressHold::~PressHold() { stopTimer(); }

void PressHold::attached(state::Container &container) { clock_ = container.read(clockProvider); }

void PressHold::setHoldable(bool holdable) {
  if (holdable == holdable_) return;
  holdable_ = holdable;
  emit holdableChanged();
}

void PressHold::press() {
  stopTimer();
  pressed_ = true;
  heldDown_ = false;
  // Until attached() supplies a clock no timer is armed, so every release counts as a tap.
  if (!clock_) return;
  // A press held for the time is never a tap; only a holdable one reports it.
  timer_ = clock_->after(kPressAndHoldTime, this, [this] {
    timer_ = 0;
    heldDown_ = true;
    if (holdable_) emit held();
  });
}

void PressHold::release() {
  stopTimer();
  // A release without a pending press, such as one after cancel(), emits nothing.
  if (!std::exchange(pressed_, false)) return;
  if (!heldDown_) emit tapped();
}

void PressHold::cancel() {
  stopTimer();
  pressed_ = false;
}

void PressHold::stopTimer() {
  if (clock_ && timer_) clock_->cancel(timer_);
  timer_ = 0;
}

}  // namespace tavu

#include "moc_press_hold.cpp"
