/*
 * Turns the wrapped list's movement calls into scroll notices for a PullTick and into refresh
 * state: fill progress while dragging, a refresh started on release past the threshold, and
 * finish() ending only the latest run.
 */
#include "core/widgets/pull_refresh.h"

#include "core/widgets/haptics.h"

#include <algorithm>

namespace tavu {

PullRefresh::PullRefresh(QObject *parent) : QObject(parent), haptic_(&selectionClick) {}

qreal PullRefresh::thresholdFor(qreal viewportHeight) {
  // E.g. a 240 px viewport gives 60; an 800 px one caps at 80.
  return std::min(viewportHeight / 4, PullTick::kTickBeyondTop);
}

void PullRefresh::notify(const ScrollNotice &notice) {
  if (!tick_.notify(notice)) return;
  if (haptic_) haptic_();
  emit ticked();
}

void PullRefresh::setProgress(qreal progress) {
  progress = std::clamp(progress, qreal(0), qreal(1));
  // Adding 1 lets qFuzzyCompare judge values near zero; tiny changes emit nothing.
  if (qFuzzyCompare(progress + 1, progress_ + 1)) return;
  progress_ = progress;
  emit progressChanged();
}

void PullRefresh::movementStarted(qreal beyondTop, qreal viewportHeight) {
  viewport_ = viewportHeight;
  lastBeyondTop_ = beyondTop;
  notify({ScrollNotice::Kind::start, 0, 0, false, beyondTop, viewportHeight});
}

void PullRefresh::moved(qreal beyondTop, qreal viewportHeight, bool dragging) {
  viewport_ = viewportHeight;
  // Only growth of the distance beyond the top counts as overscroll, sent negative as PullTick
  // expects for past the top.
  const qreal deeper = beyondTop - lastBeyondTop_;
  lastBeyondTop_ = beyondTop;
  if (dragging && beyondTop > 0 && deeper > 0) {
    notify({ScrollNotice::Kind::overscroll, 0, -deeper, true, beyondTop, viewportHeight});
  } else {
    notify({ScrollNotice::Kind::update, 0, 0, false, beyondTop, viewportHeight});
  }
  const qreal threshold = thresholdFor(viewportHeight);
  setProgress(dragging && !refreshing_ && threshold > 0 ? beyondTop / threshold : 0);
}

void PullRefresh::released(qreal beyondTop, qreal viewportHeight) {
  setProgress(0);
  const qreal threshold = thresholdFor(viewportHeight);
  if (refreshing_ || threshold <= 0 || beyondTop < threshold) return;
  refreshing_ = true;
  // Each refresh gets a new run number, so a late finish() of an older run is ignored.
  ++run_;
  emit refreshingChanged();
  emit refreshRequested(run_);
}

void PullRefresh::movementEnded() {
  lastBeyondTop_ = 0;
  setProgress(0);
  notify({ScrollNotice::Kind::end, 0, 0, false, 0, viewport_});
}

void PullRefresh::finish(int run) {
  if (!refreshing_ || run != run_) return;
  refreshing_ = false;
  emit refreshingChanged();
}

}  // namespace tavu

#include "moc_pull_refresh.cpp"
