#pragma once
// The one way from a GStreamer thread (streaming threads, webrtcbin's own thread, the bus) to
// the Qt event loop. A callback copies what it needs and posts a function; the function runs
// later on the loop of the target object, and only while the relay is still open. Closing the
// relay (on the loop, before the target goes away) guarantees that nothing posted runs after it.

#include <QObject>

#include <functional>
#include <memory>
#include <mutex>

namespace tavu::media {

class LoopRelay : public std::enable_shared_from_this<LoopRelay> {
 public:
  static std::shared_ptr<LoopRelay> create(QObject *target);

  // Any thread. Never blocks beyond a short lock and never runs fn in place.
  void post(std::function<void()> fn);
  // Loop thread. Afterwards post() drops everything and queued functions are not run.
  void close();
  bool isOpen() const;

 private:
  explicit LoopRelay(QObject *target) : target_(target) {}

  mutable std::mutex mutex_;
  QObject *target_;
  bool open_ = true;
};

}  // namespace tavu::media
