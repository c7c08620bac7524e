#pragma once
// The clock and timers of the SIP engine, injectable so that the watchdog's schedule and the
// removal of ended calls run in zero wall time in tests.

#include <QDateTime>
#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

namespace tavu {

// A running periodic timer; destroying it cancels it (also from inside its own callback).
class SipTimer {
 public:
  virtual ~SipTimer() = default;
};

class SipClock {
 public:
  virtual ~SipClock() = default;
  virtual QDateTime now() const = 0;
  virtual std::unique_ptr<SipTimer> every(std::chrono::milliseconds interval, std::function<void()> onTick) = 0;
  // One shot; dropped when context is destroyed first.
  virtual void after(std::chrono::milliseconds delay, QObject *context, std::function<void()> onTimeout) = 0;
};

// Local wall-clock time and precise Qt timers.
std::shared_ptr<SipClock> systemSipClock();

}  // namespace tavu
