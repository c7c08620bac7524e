// For the media benchmarks: runs the event loop until a condition holds, without a test
// framework's waiting macros.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <functional>

#include <unistd.h>

namespace tavu::media::testing {

// Spins the loop until the condition holds (looking every millisecond) or the time is up.
inline bool spinUntil(const std::function<bool()> &condition, int timeoutMs) {
  QElapsedTimer t;
  t.start();
  while (!condition()) {
    if (t.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    usleep(500);
  }
  return true;
}

}  // namespace tavu::media::testing
