#pragma once
// The haptic tick of a pull-down refresh: one selection click per pull, decided from the scroll
// notifications of the wrapped list itself.
//
// A pull ticks once when the distance the user has dragged past the top reaches a quarter of the
// list's viewport, or when the list stands 80 px or more beyond its top. Scroll start and end reset
// the distance; only a scroll end lets the next pull tick again.

#include <QtGlobal>

namespace tavu {

struct ScrollNotice {
  enum class Kind { start, update, overscroll, end };
  Kind kind = Kind::update;
  // 0 for the list's own notifications; nested scrollables report from deeper and never count.
  int depth = 0;
  // overscroll only: the amount the list was pushed past an edge, negative past the top, and
  // whether the user's drag caused it (not a fling running out).
  qreal overscroll = 0;
  bool byDrag = false;
  // How far the list stands beyond its top now (0 when it is not past the top).
  qreal beyondTop = 0;
  qreal viewportHeight = 0;
};

class PullTick {
 public:
  static constexpr qreal kTickBeyondTop = 80;

  // True when this notice gives the pull's tick.
  bool notify(const ScrollNotice &notice);

  qreal pulled() const { return pulled_; }
  bool ticked() const { return ticked_; }

 private:
  bool tick();

  qreal pulled_ = 0;
  bool ticked_ = false;
};

}  // namespace tavu
