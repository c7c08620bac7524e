#pragma once
// Starting a coroutine that nobody awaits. Whatever it throws is caught and logged as
// "<what>: <message>" under the given category, so nothing escapes into the event loop. The
// second form works for a receiver: `start` is called only while the receiver lives, and `done`
// (after the task ended, failed or not) only if it still lives then; the callables are kept until
// the task ends, so what they hold (a shared line, a copied list) lives as long as the work.
// The task's own steps after an await still check their receiver themselves.
//
//   detachTask(lcSip, "reconnect failed", this, [](SipService &sip) { return sip.runWatchdogTick(); });

#include <QLoggingCategory>
#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <exception>
#include <type_traits>
#include <utility>

namespace tavu {

// A logging category as Q_LOGGING_CATEGORY declares it: lcSip, lcSession, ...
using LogCategory = const QLoggingCategory &(*)();

namespace detail {
// Logs a failure of a detached task; `error` may be of any type.
void logDetachedFailure(LogCategory category, const char *what, std::exception_ptr error) noexcept;
}  // namespace detail

// `what` is a literal that names the work, as the log line should begin ("sign-out failed").
template <typename T>
void detachTask(LogCategory category, const char *what, QCoro::Task<T> task) {
  [](LogCategory category, const char *what, QCoro::Task<T> task) -> QCoro::Task<> {
    try {
      co_await std::move(task);
    } catch (...) {
      detail::logDetachedFailure(category, what, std::current_exception());
    }
  }(category, what, std::move(task));
}

struct NoFollowUp {
  template <typename Receiver>
  void operator()(Receiver &) const {}
};

template <typename Receiver, typename Start, typename Done = NoFollowUp>
  requires std::is_base_of_v<QObject, Receiver>
void detachTask(LogCategory category, const char *what, Receiver *receiver, Start start,
                Done done = {}) {
  [](LogCategory category, const char *what, QPointer<Receiver> receiver, Start start,
     Done done) -> QCoro::Task<> {
    try {
      if (!receiver) co_return;
      co_await start(*receiver);
    } catch (...) {
      detail::logDetachedFailure(category, what, std::current_exception());
    }
    try {
      if (receiver) done(*receiver);
    } catch (...) {
      detail::logDetachedFailure(category, what, std::current_exception());
    }
  }(category, what, QPointer<Receiver>(receiver), std::move(start), std::move(done));
}

}  // namespace tavu
