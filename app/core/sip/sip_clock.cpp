/*
 * Implements the SIP clock with local wall time and Qt timers. every() wraps a repeating QTimer
 * whose life follows the returned handle, and after() uses a single-shot timer bound to a context
 * object.
 */
#include "core/sip/sip_clock.h"

#include <QTimer>

namespace tavu {
namespace {

class QtSipTimer final : public SipTimer {
 public:
  // The QTimer has no parent. This object owns it and hands it to deleteLater when destroyed.
  QtSipTimer(std::chrono::milliseconds interval, std::function<void()> onTick) : timer_(new QTimer) {
    timer_->setTimerType(Qt::PreciseTimer);
    timer_->setInterval(interval);
    // The timer itself is the connection's context, so the connection ends when the timer is
    // deleted.
    QObject::connect(timer_, &QTimer::timeout, timer_, std::move(onTick));
    timer_->start();
  }
  ~QtSipTimer() override {
    // May run inside the timer's own timeout: let Qt delete it once the emission is over.
    timer_->stop();
    // Dropping every connection means onTick cannot run again once the handle is gone, even before
    // deleteLater takes effect.
    QObject::disconnect(timer_, nullptr, nullptr, nullptr);
    timer_->deleteLater();
  }

 private:
  QTimer *timer_;
};

class SystemSipClock final : public SipClock {
 public:
  QDateTime now() const override { return QDateTime::currentDateTime(); }
  std::unique_ptr<SipTimer> every(std::chrono::milliseconds interval, std::function<void()> onTick) override {
    return std::make_unique<QtSipTimer>(interval, std::move(onTick));
  }
  void after(std::chrono::milliseconds delay, QObject *context, std::function<void()> onTimeout) override {
    QTimer::singleShot(delay, Qt::PreciseTimer, context, std::move(onTimeout));
  }
};

}  // namespace

std::shared_ptr<SipClock> systemSipClock() { return std::make_shared<SystemSipClock>(); }

}  // namespace tavu
