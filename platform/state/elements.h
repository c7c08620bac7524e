#pragma once
// The typed elements behind each kind of provider. Internal to platform/state.

#include "platform/state/async_value.h"
#include "platform/state/element.h"
#include "platform/state/notifier.h"
#include "platform/state/ref.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace tavu::state {

template <class T>
class Sink;

namespace detail {

// What a provider definition holds: its debug name, whether it is auto-disposed, and its body.
template <class Body>
struct Definition {
  QString name;
  bool autoDispose = false;
  Body body;
};

template <class Body>
class DefinedElement {
 public:
  explicit DefinedElement(std::shared_ptr<const Definition<Body>> def) : def_(std::move(def)) {}

 protected:
  std::shared_ptr<const Definition<Body>> def_;
};

// The one notifier object of a notifier element, made on the first build, kept through rebuilds and
// cut loose (so its setState does nothing) when the element is disposed.
template <class N>
class NotifierHolder {
 public:
  template <class Factory, class E>
  const std::shared_ptr<N> &ensure(const Factory &factory, E *element) {
    if (!notifier_) {
      notifier_ = std::shared_ptr<N>(factory());
      notifier_->element_ = element;
    }
    return notifier_;
  }
  void release() {
    if (notifier_) notifier_->element_ = nullptr;
    notifier_.reset();
  }
  N &get() { return *notifier_; }

 private:
  std::shared_ptr<N> notifier_;
};

template <class T>
class PlainElement final : public ValueElement<T>, DefinedElement<std::function<T(Ref &)>> {
 public:
  using Def = Definition<std::function<T(Ref &)>>;
  PlainElement(Container &c, ProviderId id, std::shared_ptr<const Def> def)
      : ValueElement<T>(c, std::move(id), def->name, def->autoDispose), DefinedElement<std::function<T(Ref &)>>(def) {}

 protected:
  void runBody(const std::shared_ptr<Scope> &scope) override {
    Ref ref(scope);
    auto def = this->def_;
    this->setState(def->body(ref));
  }
};

template <class N>
class NotifierElement final : public ValueElement<typename N::State>,
                              DefinedElement<std::function<std::unique_ptr<N>()>> {
 public:
  using Def = Definition<std::function<std::unique_ptr<N>()>>;
  NotifierElement(Container &c, ProviderId id, std::shared_ptr<const Def> def)
      : ValueElement<typename N::State>(c, std::move(id), def->name, def->autoDispose),
        DefinedElement<std::function<std::unique_ptr<N>()>>(def) {}
  ~NotifierElement() override { released(); }

  N &notifier() { return notifier_.get(); }

 protected:
  void runBody(const std::shared_ptr<Scope> &scope) override {
    auto keep = notifier_.ensure(this->def_->body, this);
    Ref ref(scope);
    this->setState(keep->build(ref));
  }
  void released() override { notifier_.release(); }

 private:
  NotifierHolder<N> notifier_;
};

// The common part of future providers and async notifiers: runs a task per build and lands its
// result only while that build is current.
template <class T>
class AsyncElement : public ValueElement<AsyncValue<T>> {
 public:
  using ValueElement<AsyncValue<T>>::ValueElement;

 protected:
  void startTask(const std::shared_ptr<Scope> &scope, std::function<QCoro::Task<T>(Ref &)> begin) {
    inBody_ = true;
    syncResult_.reset();
    drive(scope, std::move(begin));
    inBody_ = false;
    if (syncResult_) {
      auto result = std::move(*syncResult_);
      syncResult_.reset();
      this->setState(std::move(result));
    } else if (scope->alive()) {
      this->setState(this->hasState() ? this->state().asLoading(!this->buildAfterInvalidation())
                                      : AsyncValue<T>::loading());
    }
  }

 private:
  static QCoro::Task<void> drive(std::shared_ptr<Scope> scope, std::function<QCoro::Task<T>(Ref &)> begin) {
    Ref ref(scope);
    std::optional<AsyncValue<T>> result;
    try {
      result = AsyncValue<T>::data(co_await begin(ref));
    } catch (...) {
      result = AsyncValue<T>::error(std::current_exception());
    }
    if (!scope->alive()) {
      if (result->hasError()) logStaleFailure(result->errorText());
      co_return;  // this build was replaced or disposed: its result must not land
    }
    static_cast<AsyncElement *>(scope->element)->land(std::move(*result));
  }

  void land(AsyncValue<T> result) {
    if (result.hasError() && this->hasState()) result = result.withPreviousValue(this->state());
    if (inBody_) {
      syncResult_ = std::move(result);
    } else {
      this->setState(std::move(result));
    }
  }

  bool inBody_ = false;
  std::optional<AsyncValue<T>> syncResult_;
};

template <class T>
class FutureElement final : public AsyncElement<T>, DefinedElement<std::function<QCoro::Task<T>(Ref &)>> {
 public:
  using Def = Definition<std::function<QCoro::Task<T>(Ref &)>>;
  FutureElement(Container &c, ProviderId id, std::shared_ptr<const Def> def)
      : AsyncElement<T>(c, std::move(id), def->name, def->autoDispose),
        DefinedElement<std::function<QCoro::Task<T>(Ref &)>>(def) {}

 protected:
  void runBody(const std::shared_ptr<Scope> &scope) override {
    // The definition travels with the task, so the body outlives an override's container.
    this->startTask(scope, [def = this->def_](Ref &ref) { return def->body(ref); });
  }
};

template <class N>
class AsyncNotifierElement final : public AsyncElement<typename N::ValueType>,
                                   DefinedElement<std::function<std::unique_ptr<N>()>> {
 public:
  using T = typename N::ValueType;
  using Def = Definition<std::function<std::unique_ptr<N>()>>;
  AsyncNotifierElement(Container &c, ProviderId id, std::shared_ptr<const Def> def)
      : AsyncElement<T>(c, std::move(id), def->name, def->autoDispose),
        DefinedElement<std::function<std::unique_ptr<N>()>>(def) {}
  ~AsyncNotifierElement() override { released(); }

  N &notifier() { return notifier_.get(); }

 protected:
  void runBody(const std::shared_ptr<Scope> &scope) override {
    // The task holds the notifier, so a build that resumes after a dispose still has its object.
    this->startTask(scope, [n = notifier_.ensure(this->def_->body, this)](Ref &ref) { return n->build(ref); });
  }
  void released() override { notifier_.release(); }

 private:
  NotifierHolder<N> notifier_;
};

template <class T>
class StreamElement final : public ValueElement<AsyncValue<T>>,
                            DefinedElement<std::function<void(Ref &, Sink<T>)>> {
 public:
  using Def = Definition<std::function<void(Ref &, Sink<T>)>>;
  StreamElement(Container &c, ProviderId id, std::shared_ptr<const Def> def)
      : ValueElement<AsyncValue<T>>(c, std::move(id), def->name, def->autoDispose),
        DefinedElement<std::function<void(Ref &, Sink<T>)>>(def) {}

  // Every event is published, also one equal to the one before.
  void emitValue(T value) {
    emitted_ = true;
    this->setState(AsyncValue<T>::data(std::move(value)), false);
  }
  void emitError(std::exception_ptr error, QString text) {
    emitted_ = true;
    auto next = AsyncValue<T>::error(std::move(error), std::move(text));
    if (this->hasState()) next = next.withPreviousValue(this->state());
    this->setState(std::move(next), false);
  }

 protected:
  void runBody(const std::shared_ptr<Scope> &scope) override;

 private:
  bool emitted_ = false;
};

}  // namespace detail

// Where a stream provider's body sends its events. Copy it into the connected lambdas; once the
// build that made it ended, add() and addError() do nothing.
template <class T>
class Sink {
 public:
  explicit Sink(std::shared_ptr<detail::Scope> scope) : scope_(std::move(scope)) {}

  bool active() const { return scope_ && scope_->alive(); }
  void add(T value) const {
    if (active()) static_cast<detail::StreamElement<T> *>(scope_->element)->emitValue(std::move(value));
  }
  void addError(std::exception_ptr error, QString text = {}) const {
    if (active()) static_cast<detail::StreamElement<T> *>(scope_->element)->emitError(std::move(error), std::move(text));
  }

 private:
  std::shared_ptr<detail::Scope> scope_;
};

namespace detail {
template <class T>
void StreamElement<T>::runBody(const std::shared_ptr<Scope> &scope) {
  emitted_ = false;
  Ref ref(scope);
  auto def = this->def_;
  def->body(ref, Sink<T>(scope));
  if (!emitted_ && scope->alive()) {
    this->setState(this->hasState() ? this->state().asLoading(!this->buildAfterInvalidation())
                                    : AsyncValue<T>::loading());
  }
}
}  // namespace detail

}  // namespace tavu::state
