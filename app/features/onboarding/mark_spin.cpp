/*
 * Runs the mark's one-degree timer while a clock is set, motion is allowed and the followed window
 * is shown. start and follow change these inputs, and both end in update, which acts only when the
 * wanted state differs from running().
 */
#include "features/onboarding/mark_spin.h"

#include <utility>

namespace tavu {

void MarkSpin::start(std::shared_ptr<Clock> clock, bool reducedMotion) {
  // Cancels the old clock's timer before the clock is replaced.
  if (clock_) clock_->cancel(std::exchange(timer_, 0));
  clock_ = std::move(clock);
  reducedMotion_ = reducedMotion;
  update();
}

void MarkSpin::follow(QWindow *window) {
  if (window == window_) return;
  QObject::disconnect(visibility_);
  window_ = window;
  if (window) visibility_ = connect(window, &QWindow::visibilityChanged, this, &MarkSpin::update);
  update();
}

void MarkSpin::update() {
  // With no window followed, the mark counts as shown.
  const QWindow::Visibility visibility = window_ ? window_->visibility() : QWindow::Windowed;
  const bool run = clock_ && !reducedMotion_ && visibility != QWindow::Hidden && visibility != QWindow::Minimized;
  if (run == running()) return;
  if (!run) {
    clock_->cancel(std::exchange(timer_, 0));
    return;
  }
  timer_ = clock_->every(kStep, this, [this] {
    angle_ = (angle_ + 1) % 360;
    emit angleChanged();
  });
}

}  // namespace tavu

#include "moc_mark_spin.cpp"
