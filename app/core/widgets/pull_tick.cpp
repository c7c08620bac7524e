/*
 * Adds up how far a drag has gone past the top and grants at most one tick per pull; only an end
 * notice rearms it, and deeper notices are ignored.
 */
#include "core/widgets/pull_tick.h"

namespace tavu {

bool PullTick::tick() {
  if (ticked_) return false;
  ticked_ = true;
  return true;
}

bool PullTick::notify(const ScrollNotice &notice) {
  if (notice.depth != 0) return false;
  using Kind = ScrollNotice::Kind;
  if (notice.kind == Kind::start || notice.kind == Kind::end) pulled_ = 0;
  if (notice.kind == Kind::end) {
    ticked_ = false;
    return false;
  }
  bool gave = false;
  if (notice.kind == Kind::overscroll && notice.byDrag && notice.overscroll < 0) {
    pulled_ += -notice.overscroll;
    // E.g. a 400 px viewport ticks once pulled_ reaches 100.
    if (notice.viewportHeight > 0 && pulled_ >= notice.viewportHeight / 4) gave = tick();
  }
  if (notice.beyondTop >= kTickBeyondTop) gave = tick() || gave;
  return gave;
}

}  // namespace tavu
