/*
 * Implements the scheduler with one single-shot QTimer per start(), kept in a hash by id so
 * cancel() can find it, and an elapsed timer started at construction as the monotonic clock. Ids
 * count up from 1 and are not reused.
 */
#include "platform/sipua/sip_scheduler.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QTimer>

namespace tavu::sipua {
namespace {

class QtScheduler final : public SipScheduler {
 public:
  QtScheduler() { clock_.start(); }
  // Timers still pending are deleted with the scheduler, so none of their callbacks runs after it
  // is gone.
  ~QtScheduler() override { qDeleteAll(timers_); }

  qint64 nowMs() const override { return clock_.elapsed(); }

  TimerId start(int ms, std::function<void()> fn) override {
    const TimerId id = ++next_;
    auto *timer = new QTimer;
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    // The timer is the connection's context, so deleting it drops the lambda. The entry leaves the
    // hash before fn runs, so fn may cancel its own id harmlessly or start new timers; deleteLater
    // is used because the timer is still emitting.
    QObject::connect(timer, &QTimer::timeout, timer, [this, id, fn = std::move(fn)] {
      if (QTimer *t = timers_.take(id)) t->deleteLater();
      fn();
    });
    timers_.insert(id, timer);
    // A negative delay is clamped to 0 and fires on the event loop's next pass.
    timer->start(qMax(0, ms));
    return id;
  }

  void cancel(TimerId id) override {
    if (QTimer *t = timers_.take(id)) {
      t->stop();
      t->deleteLater();
    }
  }

 private:
  QElapsedTimer clock_;
  QHash<TimerId, QTimer *> timers_;
  TimerId next_ = 0;
};

}  // namespace

std::unique_ptr<SipScheduler> makeQtScheduler() { return std::make_unique<QtScheduler>(); }

}  // namespace tavu::sipua
