#pragma once
// Notifier<T> and AsyncNotifier<T>: the classes behind notifier providers. A subclass builds its
// first state in build() and changes it later with setState(); the container keeps one object per
// provider from its first build until it is disposed (rebuilds call build() on the same object).

#include "platform/state/async_value.h"
#include "platform/state/element.h"
#include "platform/state/ref.h"

#include <qcoro/qcorotask.h>

#include <memory>
#include <stdexcept>

namespace tavu::state {

namespace detail {
template <class N>
class NotifierHolder;

template <class S>
class NotifierBase {
 public:
  using State = S;
  virtual ~NotifierBase() = default;

  // The current state; throws std::logic_error before the first build finished.
  const S &state() const {
    if (!element_ || !element_->hasState()) throw std::logic_error("notifier has no state");
    return element_->state();
  }
  // Publishes `next`; an equal state notifies nobody. Ignored once the provider is disposed.
  void setState(S next) {
    if (element_) element_->setState(std::move(next));
  }
  // False once the provider is disposed: code resuming after an await checks it.
  bool mounted() const { return element_ != nullptr; }
  // The Ref of the current build (not mounted once the provider is disposed).
  Ref ref() const {
    if (element_ && element_->scope()) return Ref(element_->scope());
    return Ref(std::make_shared<Scope>());
  }

 private:
  template <class>
  friend class NotifierHolder;
  ValueElement<S> *element_ = nullptr;
};
}  // namespace detail

template <class T>
class Notifier : public detail::NotifierBase<T> {
 public:
  using ValueType = T;
  virtual T build(Ref &ref) = 0;
};

template <class T>
class AsyncNotifier : public detail::NotifierBase<AsyncValue<T>> {
 public:
  using ValueType = T;
  // The first value; a rebuild runs it again (the state goes loading, keeping the data).
  virtual QCoro::Task<T> build(Ref &ref) = 0;
};

}  // namespace tavu::state
