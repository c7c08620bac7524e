/*
 * FloatingNav stores a clearance and signals its changes; the attached object finds the nearest
 * FloatingNav above its owner, mirrors that clearance, and searches again whenever a parent on the
 * path up to it changes.
 */
#include "core/navigation/floating_nav.h"

namespace tavu {

void FloatingNav::setClearance(qreal clearance) {
  if (qFuzzyCompare(clearance_, clearance)) return;
  clearance_ = clearance;
  emit clearanceChanged();
}

qreal FloatingNav::of(const QQuickItem *item) {
  // Starts at the item itself, so a FloatingNav asked about itself gives its own clearance.
  for (; item; item = item->parentItem())
    if (const auto *nav = qobject_cast<const FloatingNav *>(item)) return nav->clearance();
  return 0;
}

FloatingNavAttached::FloatingNavAttached(QObject *owner) : QObject(owner), item_(qobject_cast<QQuickItem *>(owner)) {
  track();
}

void FloatingNavAttached::track() {
  for (const auto &connection : connections_) disconnect(connection);
  connections_.clear();
  nav_ = nullptr;
  // Starts at the owner's parent, so the search for a FloatingNav's own attached object begins
  // above it.
  for (QQuickItem *item = item_ ? item_->parentItem() : nullptr; item; item = item->parentItem()) {
    if (auto *nav = qobject_cast<FloatingNav *>(item)) {
      nav_ = nav;
      connections_.push_back(connect(nav, &FloatingNav::clearanceChanged, this, &FloatingNavAttached::update));
      break;
    }
  }
  // A new parent anywhere below the mark changes which mark is the nearest.
  for (QQuickItem *item = item_; item && item != nav_; item = item->parentItem())
    connections_.push_back(connect(item, &QQuickItem::parentChanged, this, &FloatingNavAttached::track));
  // Re-read at once, so a move under another mark, or out of all marks (0), shows without waiting
  // for clearanceChanged.
  update();
}

void FloatingNavAttached::update() {
  const qreal next = nav_ ? nav_->clearance() : 0;
  if (qFuzzyCompare(clearance_, next)) return;
  clearance_ = next;
  emit clearanceChanged();
}

}  // namespace tavu

#include "moc_floating_nav.cpp"
