#pragma once
// A clock whose time moves only when the test says so; timers fire in due order as it moves.

#include "core/sip/sip_clock.h"

#include <QPointer>

#include <memory>
#include <vector>

namespace tavu::testing {

class FakeSipClock final : public SipClock {
 public:
  explicit FakeSipClock(QDateTime start = QDateTime(QDate(2026, 3, 1), QTime(9, 30, 0)));

  QDateTime now() const override { return start_.addMSecs(elapsed_); }
  std::unique_ptr<SipTimer> every(std::chrono::milliseconds interval, std::function<void()> onTick) override;
  void after(std::chrono::milliseconds delay, QObject *context, std::function<void()> onTimeout) override;

  // Moves time forward, firing every timer that falls due on the way, each at its own time.
  void advance(std::chrono::milliseconds by);
  std::size_t pendingTimers() const;

 private:
  struct Entry {
    qint64 due;
    qint64 interval;  // 0: one shot
    std::function<void()> fire;
    bool hasContext = false;
    QPointer<QObject> context;
    bool cancelled = false;
  };
  QDateTime start_;
  qint64 elapsed_ = 0;
  std::vector<std::shared_ptr<Entry>> entries_;
};

}  // namespace tavu::testing
