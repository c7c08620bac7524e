#pragma once
// A Clock for tests whose time moves only when the test calls advance(): each timer runs at its
// own due time, in due order (ties in the order the timers were made), unless it was cancelled or
// its context is gone by then; a timer without a context always runs, as with QTimer. Tasks that
// the running tasks schedule within the same span run too. Wall time and monotonic time move
// together.

#include "platform/timing/clock.h"

#include <QPointer>

#include <chrono>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

namespace tavu::testing {

class ManualClock final : public Clock {
 public:
  explicit ManualClock(QDateTime start = QDateTime(QDate(2026, 3, 1), QTime(9, 30, 0)));

  QDateTime now() const override;
  std::chrono::milliseconds elapsed() const override { return std::chrono::milliseconds(elapsed_); }
  TimerId after(std::chrono::milliseconds delay, QObject *context, std::function<void()> task) override;
  TimerId every(std::chrono::milliseconds interval, QObject *context, std::function<void()> tick) override;
  void cancel(TimerId id) override;

  // Moves both times forward by `by`, running every task that falls due on the way.
  void advance(std::chrono::milliseconds by);
  // Sets the wall time alone, as when the computer's clock is set; monotonic time stays.
  void setNow(const QDateTime &wall);

  // The delays (as asked for) of the timers still waiting whose context is alive, in due order.
  std::vector<std::chrono::milliseconds> pendingDelays() const;
  std::size_t pending() const { return pendingDelays().size(); }

 private:
  struct Key {
    std::int64_t due;
    std::uint64_t order;
    bool operator<(const Key &other) const;
  };
  struct Entry {
    TimerId id;
    std::chrono::milliseconds delay;
    bool repeat;
    bool hasContext;
    QPointer<QObject> context;
    std::function<void()> run;
    bool live() const { return !hasContext || context; }
  };
  TimerId add(std::chrono::milliseconds delay, bool repeat, QObject *context, std::function<void()> task);

  std::map<Key, Entry> timers_;
  std::unordered_map<TimerId, Key> keys_;  // waiting timers, and a repeating one while it runs
  QDateTime wallStart_;
  std::int64_t elapsed_ = 0;
  std::uint64_t order_ = 0;
};

}  // namespace tavu::testing
