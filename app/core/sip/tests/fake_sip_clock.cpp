/*
 * Implements the test clock: every() and after() add entries due at a time measured in elapsed
 * milliseconds from the start, and advance() fires them in due order. Before each call it sets
 * elapsed time to that entry's due time, so now() inside a callback reads the timer's own firing
 * time. Repeating entries are moved forward and one-shots are marked cancelled. An after() entry
 * whose context QObject has been destroyed is dropped unfired.
 */
#include "fake_sip_clock.h"

#include <algorithm>

namespace tavu::testing {
namespace {
class FakeTimer final : public SipTimer {
 public:
  explicit FakeTimer(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
  // Destroying the handle cancels the shared entry, which the next advance() erases instead of
  // firing.
  ~FakeTimer() override { cancel_(); }

 private:
  std::function<void()> cancel_;
};
}  // namespace

FakeSipClock::FakeSipClock(QDateTime start) : start_(std::move(start)) {}

std::unique_ptr<SipTimer> FakeSipClock::every(std::chrono::milliseconds interval, std::function<void()> onTick) {
  auto entry = std::make_shared<Entry>(Entry{elapsed_ + interval.count(), interval.count(), std::move(onTick)});
  entries_.push_back(entry);
  return std::make_unique<FakeTimer>([entry] { entry->cancelled = true; });
}

void FakeSipClock::after(std::chrono::milliseconds delay, QObject *context, std::function<void()> onTimeout) {
  auto entry = std::make_shared<Entry>(Entry{elapsed_ + delay.count(), 0, std::move(onTimeout)});
  entry->hasContext = true;
  entry->context = context;
  entries_.push_back(entry);
}

void FakeSipClock::advance(std::chrono::milliseconds by) {
  const qint64 target = elapsed_ + by.count();
  for (;;) {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [](const auto &e) { return e->cancelled || (e->hasContext && !e->context); }),
                   entries_.end());
    // Earliest due first; among equals, the one made first.
    std::shared_ptr<Entry> next;
    for (const auto &entry : entries_)
      if (entry->due <= target && (!next || entry->due < next->due)) next = entry;
    if (!next) break;
    elapsed_ = next->due;
    // Rescheduled before the callback runs, so one advance can fire a timer more than once:
    // advancing 2500 ms over a 1000 ms timer fires it at 1000 and 2000 and leaves it due at 3000.
    if (next->interval > 0) {
      next->due += next->interval;
    } else {
      next->cancelled = true;
    }
    const auto fire = next->fire;  // the callback may cancel its own timer
    fire();
  }
  elapsed_ = target;
}

std::size_t FakeSipClock::pendingTimers() const {
  return std::count_if(entries_.begin(), entries_.end(),
                       [](const auto &e) { return !e->cancelled && (!e->hasContext || e->context); });
}

}  // namespace tavu::testing
