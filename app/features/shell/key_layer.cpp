/*
 * Puts the layer's event filter on its window once the component is complete and has a container,
 * and moves it on scene or visibility changes. Key presses and releases of that window become
 * KeyPress values for key(); a taken key is accepted and filtered out.
 */
#include "features/shell/key_layer.h"

#include "platform/state/state.h"

#include <QKeyEvent>
#include <QQuickWindow>

namespace tavu {

KeyLayer::KeyLayer(QQuickItem *parent) : QQuickItem(parent) {}

// Takes the filter off the window before the layer goes.
KeyLayer::~KeyLayer() { filter(nullptr); }

void KeyLayer::componentComplete() {
  QQuickItem::componentComplete();
  container_ = state::Container::forObject(this);
  follow();
}

void KeyLayer::itemChange(ItemChange change, const ItemChangeData &data) {
  QQuickItem::itemChange(change, data);
  if (change == ItemSceneChange || change == ItemVisibleHasChanged) follow();
}

void KeyLayer::follow() {
  if (!isComponentComplete() || !container_ || !acts()) return;
  QWindow *now = window();
  // A hidden layer in a window keeps any filter it had; leaving every window (null) drops it.
  if (now == filtered_ || (now && !isVisible())) return;
  filter(now);
  if (now) shown();
}

void KeyLayer::filter(QWindow *window) {
  if (filtered_) filtered_->removeEventFilter(this);
  filtered_ = window;
  if (filtered_) filtered_->installEventFilter(this);
}

bool KeyLayer::eventFilter(QObject *watched, QEvent *event) {
  if (watched != filtered_ || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
    return QQuickItem::eventFilter(watched, event);
  auto *press = static_cast<QKeyEvent *>(event);
  if (!key(keyPressOf(*press))) return false;
  press->accept();
  return true;
}

}  // namespace tavu

#include "moc_key_layer.cpp"
