#pragma once
// A scheduler for tests: time moves only when the test calls advance().

#include "platform/sipua/sip_scheduler.h"

#include <map>

namespace tavu::sipua::testing {

class ManualScheduler final : public SipScheduler {
 public:
  qint64 nowMs() const override { return now_; }
  TimerId start(int ms, std::function<void()> fn) override {
    const TimerId id = ++next_;
    timers_.emplace(id, Entry{now_ + qMax(0, ms), std::move(fn)});
    return id;
  }
  void cancel(TimerId id) override { timers_.erase(id); }

  // Runs every timer due within ms, in time order, and moves the clock.
  void advance(qint64 ms) {
    const qint64 end = now_ + ms;
    for (;;) {
      auto due = timers_.end();
      for (auto it = timers_.begin(); it != timers_.end(); ++it)
        if (it->second.at <= end && (due == timers_.end() || it->second.at < due->second.at)) due = it;
      if (due == timers_.end()) break;
      now_ = qMax(now_, due->second.at);
      auto fn = std::move(due->second.fn);
      timers_.erase(due);
      fn();
    }
    now_ = end;
  }
  int pending() const { return static_cast<int>(timers_.size()); }

 private:
  struct Entry {
    qint64 at;
    std::function<void()> fn;
  };
  std::map<TimerId, Entry> timers_;
  qint64 now_ = 0;
  TimerId next_ = 0;
};

}  // namespace tavu::sipua::testing
