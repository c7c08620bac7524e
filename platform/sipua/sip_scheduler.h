#pragma once
// The clock and one-shot timers of the agent (transaction timers, registration refresh,
// reconnect back-off, keep-alive). Tests inject a manual one and run schedules in zero time.

#include <QtGlobal>

#include <functional>
#include <memory>

namespace tavu::sipua {

class SipScheduler {
 public:
  using TimerId = quint64;
  virtual ~SipScheduler() = default;
  virtual qint64 nowMs() const = 0;
  // Runs fn once after ms on the Qt event loop; cancel() before that prevents it.
  virtual TimerId start(int ms, std::function<void()> fn) = 0;
  virtual void cancel(TimerId id) = 0;
};

// Precise QTimers on the current thread's event loop, with a monotonic clock.
std::unique_ptr<SipScheduler> makeQtScheduler();

// SIP timer values; T1 is the round-trip estimate every other timer derives from.
struct SipTimings {
  int t1Ms = 500;
  int t2Ms = 4000;
  int transactionTimeoutMs() const { return 64 * t1Ms; }  // Timer B / F / H
  int unregisterWaitMs = 5000;
  int keepAliveIntervalMs = 30000;
  int keepAliveTimeoutMs = 10000;
  int noAnswerTimeoutMs = 60000;  // an incoming call nobody answers is refused after this
};

}  // namespace tavu::sipua
