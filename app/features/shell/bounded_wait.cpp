/*
 * Races a task against a clock timer through a shared Latch. Whichever opens the latch first
 * decides the result, and any later open is ignored. The task runs detached, so it keeps going
 * after a timeout.
 */
#include "features/shell/bounded_wait.h"

#include "platform/async/detach_task.h"

#include <QLoggingCategory>
#include <QObject>

#include <qcoro/qcorosignal.h>

Q_LOGGING_CATEGORY(lcBoundedWait, "tavu.shell")

namespace tavu {
namespace {

// Opens once, by whichever comes first: the task's end or the time.
class Latch final : public QObject {
  Q_OBJECT
 public:
  void open(bool finished) {
    if (isOpen) return;
    isOpen = true;
    finishedInTime = finished;
    emit opened();
  }
  bool isOpen = false;
  bool finishedInTime = false;
 signals:
  void opened();
};

}  // namespace

QCoro::Task<bool> awaitAtMost(QCoro::Task<void> task, std::shared_ptr<Clock> clock, std::chrono::milliseconds most) {
  auto latch = std::make_shared<Latch>();
  detachTask(lcBoundedWait, "bounded wait failed", [](QCoro::Task<void> work, std::shared_ptr<Latch> latch) -> QCoro::Task<void> {
    try {
      co_await std::move(work);
    } catch (...) {
      // A throwing task still counts as finished in time; the rethrow hands the error to
      // `detachTask` to log.
      latch->open(true);
      throw;
    }
    latch->open(true);
  }(std::move(task), latch));
  // When the task ended before `detachTask` returned, the latch is already open and no timer is
  // armed.
  if (!latch->isOpen) {
    const Clock::TimerId timer = clock->after(most, latch.get(), [latch] { latch->open(false); });
    co_await qCoro(latch.get(), &Latch::opened);
    clock->cancel(timer);
  }
  co_return latch->finishedInTime;
}

}  // namespace tavu

#include "bounded_wait.moc"
