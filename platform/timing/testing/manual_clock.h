#pragma once
// A Scheduler for tests whose time moves only when the test calls advance(): each delayed task runs
// at its own due time, in due order (ties in the order they were scheduled), unless its context is
// gone by then (a task without a context always runs, as with QTimer).

#include "platform/timing/scheduler.h"

#include <QPointer>

#include <chrono>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace tavu::testing {

class ManualClock {
 public:
  Scheduler scheduler() {
    return [this](std::chrono::milliseconds delay, QObject *context, std::function<void()> task) {
      tasks_.emplace(Key{now_ + std::max<std::int64_t>(0, delay.count()), ++order_},
                     Entry{delay, context != nullptr, QPointer<QObject>(context), std::move(task)});
    };
  }

  std::int64_t nowMs() const { return now_; }

  // Moves time forward by `by`, running every task that falls due on the way (also tasks that
  // those tasks schedule within the same span).
  void advance(std::chrono::milliseconds by) {
    const std::int64_t end = now_ + by.count();
    while (!tasks_.empty() && tasks_.begin()->first.due <= end) {
      auto node = tasks_.extract(tasks_.begin());
      now_ = node.key().due;
      if (node.mapped().live()) node.mapped().run();
    }
    now_ = end;
  }

  // The delays (as asked for) of the tasks still waiting whose context is alive, in due order.
  std::vector<std::chrono::milliseconds> pendingDelays() const {
    std::vector<std::chrono::milliseconds> out;
    for (const auto &[key, entry] : tasks_) {
      if (entry.live()) out.push_back(entry.delay);
    }
    return out;
  }

 private:
  struct Key {
    std::int64_t due;
    std::uint64_t order;
    bool operator<(const Key &other) const { return std::pair(due, order) < std::pair(other.due, other.order); }
  };
  struct Entry {
    std::chrono::milliseconds delay;
    bool hasContext = false;
    QPointer<QObject> context;
    std::function<void()> run;
    bool live() const { return !hasContext || context; }
  };
  std::map<Key, Entry> tasks_;
  std::int64_t now_ = 0;
  std::uint64_t order_ = 0;
};

}  // namespace tavu::testing
