#pragma once
// The one source of time for every layer: wall time, monotonic time and timers. Code that reads
// the time or waits takes a Clock, so that tests drive it with testing::ManualClock in zero wall
// time. Every call is made on the thread whose event loop runs the timers.

#include <QDateTime>
#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

namespace tavu {

class Clock {
 public:
  // Names one timer; 0 is never a timer, so it can stand for "none".
  using TimerId = quint64;

  virtual ~Clock() = default;

  // Local wall time, for what is shown or kept; it may jump when the computer's clock is set.
  virtual QDateTime now() const = 0;
  // Monotonic time since an arbitrary start, for measuring spans; it never jumps.
  virtual std::chrono::milliseconds elapsed() const = 0;

  // Runs `task` once after `delay` (a negative one counts as zero) unless it is cancelled first
  // or `context`, when one is given, is destroyed first.
  virtual TimerId after(std::chrono::milliseconds delay, QObject *context, std::function<void()> task) = 0;
  // Runs `tick` every `interval` (at least 1 ms) until it is cancelled or `context`, when one is
  // given, is destroyed.
  virtual TimerId every(std::chrono::milliseconds interval, QObject *context, std::function<void()> tick) = 0;
  // Stops a timer, also from inside its own task. A timer that has already run its one shot, was
  // cancelled, or 0 is ignored.
  virtual void cancel(TimerId id) = 0;
};

// Precise timers on the current thread's event loop, the local wall clock and a monotonic clock.
// Destroying it drops the timers it still holds.
std::shared_ptr<Clock> systemClock();

}  // namespace tavu
