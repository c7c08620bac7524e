#pragma once
// Runs a task to its end in a nested event loop and hands back its value or rethrows its error.
// (QCoro's own waitFor drops a task's exception and then waits for ever.)

#include <QEventLoop>

#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>
#include <type_traits>

namespace tavu::testing {

template <typename T>
T waitTask(QCoro::Task<T> task) {
  QEventLoop loop;
  std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> result{};
  std::exception_ptr error;
  bool done = false;
  auto runner = [&]() -> QCoro::Task<> {
    try {
      if constexpr (std::is_void_v<T>) co_await std::move(task);
      else result = co_await std::move(task);
    } catch (...) {
      error = std::current_exception();
    }
    done = true;
    loop.quit();
  };
  auto running = runner();
  if (!done) loop.exec();
  if (error) std::rethrow_exception(error);
  if constexpr (!std::is_void_v<T>) return std::move(*result);
}

}  // namespace tavu::testing
