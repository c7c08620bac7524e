#include "platform/webrtc/loop_relay.h"

#include <QMetaObject>

namespace tavu::media {

std::shared_ptr<LoopRelay> LoopRelay::create(QObject *target) {
  return std::shared_ptr<LoopRelay>(new LoopRelay(target));
}

void LoopRelay::post(std::function<void()> fn) {
  std::lock_guard lock(mutex_);
  if (!open_ || !target_) return;
  // The target is alive while the relay is open: close() runs on the loop before it is destroyed.
  // A posted event for a target destroyed later is discarded by Qt itself.
  std::weak_ptr<LoopRelay> weak = weak_from_this();
  QMetaObject::invokeMethod(
      target_,
      [weak, fn = std::move(fn)] {
        auto self = weak.lock();
        if (self && self->isOpen()) fn();
      },
      Qt::QueuedConnection);
}

void LoopRelay::close() {
  std::lock_guard lock(mutex_);
  open_ = false;
  target_ = nullptr;
}

bool LoopRelay::isOpen() const {
  std::lock_guard lock(mutex_);
  return open_;
}

}  // namespace tavu::media
