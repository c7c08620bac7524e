#pragma once
// A value a test hands to a waiting coroutine by hand, so a test decides when (and in which order)
// asynchronous builds finish.

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

namespace tavu::state::testing {

template <class T>
class Deferred {
 public:
  void resolve(T value) {
    value_ = std::move(value);
    resume();
  }
  void fail(std::exception_ptr error) {
    error_ = std::move(error);
    resume();
  }
  bool waiting() const { return bool(waiter_); }

  auto operator co_await() {
    struct Awaiter {
      Deferred *self;
      bool await_ready() const { return self->value_ || self->error_; }
      void await_suspend(std::coroutine_handle<> handle) { self->waiter_ = handle; }
      T await_resume() {
        if (self->error_) std::rethrow_exception(self->error_);
        return *self->value_;
      }
    };
    return Awaiter{this};
  }

 private:
  void resume() {
    if (auto waiter = std::exchange(waiter_, {})) waiter.resume();
  }
  std::optional<T> value_;
  std::exception_ptr error_;
  std::coroutine_handle<> waiter_;
};

}  // namespace tavu::state::testing
