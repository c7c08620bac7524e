/*
 * follow() drops the previous window's connection first, so only one window's frames ever call
 * back.
 */
#include "features/shell/frame_watch.h"

namespace tavu {

void FrameWatch::follow(QQuickWindow *window) {
  if (window == window_) return;
  QObject::disconnect(frames_);
  window_ = window;
  if (window) frames_ = QObject::connect(window, &QQuickWindow::frameSwapped, owner_, [this] { onFrame_(); }, Qt::QueuedConnection);
}

}  // namespace tavu
