#include "platform/timing/clock.h"

#include <QElapsedTimer>
#include <QHash>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <utility>

namespace tavu {
namespace {

class SystemClock final : public Clock, public std::enable_shared_from_this<SystemClock> {
 public:
  SystemClock() { monotonic_.start(); }
  ~SystemClock() override {
    const auto timers = std::exchange(timers_, {});
    qDeleteAll(timers);
  }

  QDateTime now() const override { return QDateTime::currentDateTime(); }
  std::chrono::milliseconds elapsed() const override { return std::chrono::milliseconds(monotonic_.elapsed()); }

  TimerId after(std::chrono::milliseconds delay, QObject *context, std::function<void()> task) override {
    return start(std::max(delay, std::chrono::milliseconds(0)), false, context, std::move(task));
  }
  TimerId every(std::chrono::milliseconds interval, QObject *context, std::function<void()> tick) override {
    return start(std::max(interval, std::chrono::milliseconds(1)), true, context, std::move(tick));
  }

  void cancel(TimerId id) override {
    // The timer may be inside its own timeout: Qt deletes it once that emission is over.
    if (QTimer *timer = timers_.take(id)) {
      timer->stop();
      timer->deleteLater();
    }
  }

 private:
  TimerId start(std::chrono::milliseconds interval, bool repeat, QObject *context, std::function<void()> task) {
    const TimerId id = ++next_;
    auto *timer = new QTimer;
    timer->setTimerType(Qt::PreciseTimer);
    timer->setSingleShot(!repeat);
    timer->setInterval(interval);
    QObject::connect(timer, &QTimer::timeout, timer, [this, id, repeat, task = std::move(task)] {
      if (!repeat) cancel(id);
      task();
    });
    // A cancelled timer lives on until the event loop deletes it, and its context may go in that
    // time, also after the clock itself.
    if (context) {
      QObject::connect(context, &QObject::destroyed, timer, [clock = weak_from_this(), id] {
        if (const auto self = clock.lock()) self->cancel(id);
      });
    }
    timers_.insert(id, timer);
    timer->start();
    return id;
  }

  QElapsedTimer monotonic_;
  QHash<TimerId, QTimer *> timers_;
  TimerId next_ = 0;
};

}  // namespace

std::shared_ptr<Clock> systemClock() { return std::make_shared<SystemClock>(); }

}  // namespace tavu
