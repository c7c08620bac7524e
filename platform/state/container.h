#pragma once
// Container: owns every provider's state for one run (or one test). Single-threaded: use it only
// on the thread of the Qt event loop it was made on. The notification contract is written down in
// docs/architecture.md ("Provider container contract").

#include "platform/state/providers.h"
#include "platform/state/ref.h"
#include "platform/state/subscription.h"

#include <QCoreApplication>
#include <QList>
#include <QObject>

#include <qcoro/qcorotask.h>

#include <coroutine>
#include <QPointer>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <type_traits>
#include <vector>

class QQmlEngine;

namespace tavu::state {

namespace detail {
// Resumes one waiting coroutine with the first settled state, or with none when the provider went.
template <class S>
class SettledWaiter {
 public:
  void settle(const S &state) {
    if (done_) return;
    done_ = true;
    result_ = state;
    resume();
  }
  void abandon() {
    if (done_) return;
    done_ = true;
    resume();
  }
  // What co_await uses: a small handle, so that copying it (as awaiting may) keeps the one state.
  auto wait() {
    struct Awaiter {
      SettledWaiter *self;
      bool await_ready() const { return self->done_; }
      void await_suspend(std::coroutine_handle<> handle) { self->handle_ = handle; }
      std::optional<S> await_resume() { return std::move(self->result_); }
    };
    return Awaiter{this};
  }

 private:
  void resume() {
    if (auto handle = std::exchange(handle_, {})) handle.resume();
  }
  bool done_ = false;
  std::optional<S> result_;
  std::coroutine_handle<> handle_;
};

template <class P>
struct IsSelection : std::false_type {};
template <class P, class R>
struct IsSelection<Selection<P, R>> : std::true_type {};
}  // namespace detail

class Container : public QObject {
  Q_OBJECT
 public:
  explicit Container(QList<Override> overrides = {}, QObject *parent = nullptr);
  ~Container() override;

  // The current value (builds the provider when needed). A plain provider's body that throws
  // throws here.
  template <class P>
  auto read(const P &provider);
  // The notifier object of a notifier provider (built when needed).
  template <class P>
  auto &notifier(const P &provider);
  // Calls `callback(previous, next)` (previous: std::optional) or `callback(next)` on every change.
  template <class P, class F>
  Subscription listen(const P &provider, F callback, ListenOptions options = {});
  // The same, for as long as `context` lives.
  template <class P, class F>
  void listen(const P &provider, QObject *context, F callback, ListenOptions options = {});
  // The next settled value of an async provider: its data now when it is not loading, else the
  // data of the load that ends next; an error is thrown. Builds the provider (an invalidated one
  // starts its new load) and keeps it alive while waiting. Throws std::runtime_error when the
  // provider is disposed first (the container destroyed).
  template <class P>
  QCoro::Task<typename P::State::ValueType> future(P provider);
  // Ends the provider's current build now; it rebuilds on the next read or flush.
  template <class P>
  void invalidate(const P &provider);
  // Whether the provider currently has an element in this container (for tests and diagnostics).
  template <class P>
  bool exists(const P &provider) const {
    return elements_.count(provider.id()) > 0;
  }

  // Runs the queued work now: rebuilds of listened providers, then queued disposals.
  void flush();

  // The container a QML engine runs in.
  void attachTo(QQmlEngine &engine);
  static Container *of(const QQmlEngine *engine);
  static Container *forObject(const QObject *object);

 private:
  friend class Ref;
  friend class KeepAliveLink;
  friend class detail::Element;

  template <class P>
  auto &elementFor(const P &provider);
  detail::Element *find(const detail::ProviderId &id) const;
  std::shared_ptr<const void> overrideFor(const detail::ProviderId &id) const;
  void adopt(std::unique_ptr<detail::Element> element);
  void scheduleFlush();
  void queueDisposeCheck(detail::Element *element);
  void forget(detail::Element *element);
  std::uint64_t nextOrder() { return ++order_; }

  template <class P>
  static auto selectedValue(const P &provider, const typename P::Provider::State &state) {
    return provider(state);
  }
  template <class P, class F>
  std::shared_ptr<detail::ListenerEntry> addTypedListener(const P &provider, F callback, ListenOptions options);

  std::map<detail::ProviderId, std::unique_ptr<detail::Element>> elements_;
  std::vector<Override> overrides_;
  std::set<detail::Element *> disposeChecks_;
  std::vector<std::unique_ptr<detail::Element>> graveyard_;
  std::uint64_t order_ = 0;
  bool flushScheduled_ = false;
  bool flushing_ = false;
  bool destroying_ = false;
  int notifyDepth_ = 0;
  QPointer<QQmlEngine> engine_;
};

// ---- template definitions -------------------------------------------------------------------

template <class P>
auto &Container::elementFor(const P &provider) {
  using Element = typename P::KindType::Element;
  if (auto *existing = find(provider.id())) return static_cast<Element &>(*existing);
  if (destroying_) throw std::logic_error("the container is being destroyed");
  auto def = provider.definition();
  if (auto replacement = overrideFor(provider.id())) {
    def = std::static_pointer_cast<const typename P::Def>(replacement);
  }
  auto element = std::make_unique<Element>(*this, provider.id(), def);
  auto &ref = *element;
  adopt(std::move(element));
  return ref;
}

template <class P>
auto Container::read(const P &provider) {
  if constexpr (detail::IsSelection<P>::value) {
    return provider(read(provider.provider()));
  } else {
    auto &element = elementFor(provider);
    element.ensureFresh();
    if (!element.hasState()) throw std::logic_error("provider has no state: " + element.name().toStdString());
    typename P::State value = element.state();
    if (element.isUnused()) queueDisposeCheck(&element);
    return value;
  }
}

template <class P>
auto &Container::notifier(const P &provider) {
  static_assert(requires { typename P::KindType::Notifier; }, "notifier() needs a notifier provider");
  auto &element = elementFor(provider);
  element.ensureFresh();
  if (element.isUnused()) queueDisposeCheck(&element);
  return element.notifier();
}

template <class P, class F>
std::shared_ptr<detail::ListenerEntry> Container::addTypedListener(const P &provider, F callback, ListenOptions options) {
  if constexpr (detail::IsSelection<P>::value) {
    using R = typename P::Value;
    using S = typename P::Provider::State;
    auto last = std::make_shared<std::optional<R>>();
    auto selection = provider;
    auto call = [selection, last, callback](const std::optional<R> &previous, const R &next) {
      if constexpr (std::is_invocable_v<F, const std::optional<R> &, const R &>) {
        callback(previous, next);
      } else {
        callback(next);
      }
    };
    auto &element = elementFor(provider.provider());
    element.ensureFresh();
    *last = selection(element.state());
    auto entry = element.addListener([selection, last, call](const void *, const void *next) {
      R selected = selection(*static_cast<const S *>(next));
      if (*last && **last == selected) return;
      std::optional<R> previous = std::move(*last);
      *last = selected;
      call(previous, selected);
    });
    if (options.fireImmediately) call(std::nullopt, **last);
    return entry;
  } else {
    using S = typename P::State;
    auto call = [callback](const std::optional<S> &previous, const S &next) {
      if constexpr (std::is_invocable_v<F, const std::optional<S> &, const S &>) {
        callback(previous, next);
      } else {
        callback(next);
      }
    };
    auto &element = elementFor(provider);
    element.ensureFresh();
    auto entry = element.addListener([call](const void *previous, const void *next) {
      std::optional<S> before;
      if (previous) before = *static_cast<const S *>(previous);
      call(before, *static_cast<const S *>(next));
    });
    if (options.fireImmediately) call(std::nullopt, element.state());
    return entry;
  }
}

template <class P, class F>
Subscription Container::listen(const P &provider, F callback, ListenOptions options) {
  return Subscription(addTypedListener(provider, std::move(callback), options));
}

template <class P, class F>
void Container::listen(const P &provider, QObject *context, F callback, ListenOptions options) {
  auto entry = addTypedListener(provider, std::move(callback), options);
  QObject::connect(context, &QObject::destroyed, this, [entry] { Subscription(entry).close(); });
}

template <class P>
QCoro::Task<typename P::State::ValueType> Container::future(P provider) {
  using S = typename P::State;
  auto waiter = std::make_shared<detail::SettledWaiter<S>>();
  auto entry = addTypedListener(
      provider, [waiter](const S &next) { if (!next.isLoading()) waiter->settle(next); }, ListenOptions{true});
  entry->disposed = [waiter] {
    // Resumed later: the container may be in the middle of its destruction now.
    if (auto *app = QCoreApplication::instance()) {
      QMetaObject::invokeMethod(app, [waiter] { waiter->abandon(); }, Qt::QueuedConnection);
    } else {
      waiter->abandon();
    }
  };
  Subscription subscription(std::move(entry));
  std::optional<S> result = co_await waiter->wait();
  subscription.close();
  if (!result) throw std::runtime_error("the provider was disposed before it settled");
  if (result->hasError()) std::rethrow_exception(result->error());
  co_return *result->valueOrNull();
}

template <class P>
void Container::invalidate(const P &provider) {
  if (auto *element = find(provider.id())) element->invalidate();
}

// ---- Ref ------------------------------------------------------------------------------------

template <class P>
auto Ref::watch(const P &provider) const {
  auto &c = container();
  if (!mounted()) return c.read(provider);
  if constexpr (detail::IsSelection<P>::value) {
    using R = typename P::Value;
    using S = typename P::Provider::State;
    auto &element = c.elementFor(provider.provider());
    element.ensureFresh();
    auto last = std::make_shared<R>(provider(element.state()));
    auto selection = provider;
    element.addWatcher(scope_->element, scope_.get(), [selection, last](const void *next) {
      R selected = selection(*static_cast<const S *>(next));
      if (selected == *last) return false;
      *last = std::move(selected);
      return true;
    });
    scope_->dependencies.push_back(&element);
    return *last;
  } else {
    auto &element = c.elementFor(provider);
    element.ensureFresh();
    element.addWatcher(scope_->element, scope_.get(), nullptr);
    scope_->dependencies.push_back(&element);
    return typename P::State(element.state());
  }
}

template <class P>
auto Ref::read(const P &provider) const {
  return container().read(provider);
}

template <class P>
auto &Ref::notifier(const P &provider) const {
  return container().notifier(provider);
}

template <class P>
auto Ref::future(const P &provider) const {
  return container().future(provider);
}

template <class P, class F>
void Ref::listen(const P &provider, F callback, ListenOptions options) const {
  if (!mounted()) return;
  scope_->subscriptions.push_back(container().addTypedListener(provider, std::move(callback), options));
}

template <class P>
void Ref::invalidate(const P &provider) const {
  container().invalidate(provider);
}

}  // namespace tavu::state
