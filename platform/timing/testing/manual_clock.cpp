/*
 * Keeps waiting timers in a map ordered by due time and then creation number, plus an id-to-key
 * index for cancel(). advance() takes the earliest entry, moves elapsed_ to its due time and runs
 * it, so each task sees the time it was due at. Wall time is wallStart_ plus elapsed_, which is
 * why setNow() moves only the start.
 */
#include "platform/timing/testing/manual_clock.h"

#include <algorithm>
#include <utility>

namespace tavu::testing {

bool ManualClock::Key::operator<(const Key &other) const {
  return std::pair(due, order) < std::pair(other.due, other.order);
}

ManualClock::ManualClock(QDateTime start) : wallStart_(std::move(start)) {}

QDateTime ManualClock::now() const { return wallStart_.addMSecs(elapsed_); }

void ManualClock::setNow(const QDateTime &wall) { wallStart_ = wall.addMSecs(-elapsed_); }

Clock::TimerId ManualClock::after(std::chrono::milliseconds delay, QObject *context, std::function<void()> task) {
  return add(delay, false, context, std::move(task));
}

Clock::TimerId ManualClock::every(std::chrono::milliseconds interval, QObject *context, std::function<void()> tick) {
  return add(interval, true, context, std::move(tick));
}

Clock::TimerId ManualClock::add(std::chrono::milliseconds delay, bool repeat, QObject *context,
                                std::function<void()> task) {
  // The id is also the tie-break order; ids start at 1, so 0 is never a timer.
  const TimerId id = ++order_;
  // A one-shot may be due now; a repeating one waits at least 1 ms, so every(0) at elapsed 10 is
  // due at 11 and cannot loop forever within one advance().
  const std::int64_t step = std::max<std::int64_t>(repeat ? 1 : 0, delay.count());
  const Key key{elapsed_ + step, id};
  timers_.emplace(key, Entry{id, delay, repeat, context != nullptr, QPointer<QObject>(context), std::move(task)});
  keys_.emplace(id, key);
  return id;
}

void ManualClock::cancel(TimerId id) {
  const auto it = keys_.find(id);
  if (it == keys_.end()) return;
  timers_.erase(it->second);  // nothing to erase while a repeating timer runs
  keys_.erase(it);
}

void ManualClock::advance(std::chrono::milliseconds by) {
  const std::int64_t end = elapsed_ + by.count();
  while (!timers_.empty() && timers_.begin()->first.due <= end) {
    // Extracted before running, so the task may add or cancel timers freely; new ones due by `end`
    // are picked up by this loop.
    auto node = timers_.extract(timers_.begin());
    elapsed_ = node.key().due;
    Entry &entry = node.mapped();
    if (!entry.live()) {
      keys_.erase(entry.id);
      continue;
    }
    // Removed first so that cancelling a one-shot from inside its own task does nothing.
    if (!entry.repeat) keys_.erase(entry.id);
    entry.run();
    // A repeating timer keeps its place among equals; it goes when its task cancelled it.
    if (entry.repeat && keys_.count(entry.id) && entry.live()) {
      // Rescheduled from its due time, not from `end`: every(100) from 0 with advance(250) runs at
      // 100 and 200 and next waits for 300.
      node.key().due += std::max<std::int64_t>(1, entry.delay.count());
      keys_[entry.id] = node.key();
      timers_.insert(std::move(node));
    } else if (entry.repeat) {
      keys_.erase(entry.id);
    }
  }
  // A negative `by` runs nothing and leaves time where it is.
  elapsed_ = std::max(elapsed_, end);
}

std::vector<std::chrono::milliseconds> ManualClock::pendingDelays() const {
  std::vector<std::chrono::milliseconds> out;
  for (const auto &[key, entry] : timers_) {
    // Reports the delay as asked, unclamped; entries whose context is gone stay in the map until
    // advance() drops them.
    if (entry.live()) out.push_back(entry.delay);
  }
  return out;
}

}  // namespace tavu::testing
