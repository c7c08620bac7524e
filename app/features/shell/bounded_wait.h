#pragma once
// Waiting for a task, but no longer than a given time on the run's clock.

#include "platform/timing/clock.h"

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>

namespace tavu {

// Completes when `task` has ended (true) or `most` has passed (false), whichever comes first;
// a task still running then goes on unawaited, and what it throws is logged and dropped.
QCoro::Task<bool> awaitAtMost(QCoro::Task<void> task, std::shared_ptr<Clock> clock, std::chrono::milliseconds most);

}  // namespace tavu
