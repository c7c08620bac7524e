#pragma once
// Calls back after every frame a window swaps, on its owner's thread (frames are swapped on the
// render thread). follow() moves it to another window, or to none.

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>

#include <functional>

namespace tavu {

class FrameWatch {
 public:
  FrameWatch(QObject *owner, std::function<void()> onFrame) : owner_(owner), onFrame_(std::move(onFrame)) {}
  FrameWatch(const FrameWatch &) = delete;
  FrameWatch &operator=(const FrameWatch &) = delete;
  ~FrameWatch() { QObject::disconnect(frames_); }

  void follow(QQuickWindow *window);

 private:
  QObject *owner_;
  std::function<void()> onFrame_;
  QPointer<QQuickWindow> window_;
  QMetaObject::Connection frames_;
};

}  // namespace tavu
