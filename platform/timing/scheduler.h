#pragma once
// One-shot delays behind a function, so the code that waits can be driven by a fake clock in tests.

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

namespace tavu {

// Runs `task` once after `delay` unless `context` is gone by then.
using Scheduler = std::function<void(std::chrono::milliseconds delay, QObject *context, std::function<void()> task)>;

inline Scheduler preciseScheduler() {
  return [](std::chrono::milliseconds delay, QObject *context, std::function<void()> task) {
    QTimer::singleShot(delay, Qt::PreciseTimer, context, std::move(task));
  };
}

}  // namespace tavu
