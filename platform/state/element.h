#pragma once
// The container's graph node (one per created provider) and the bookkeeping of one build of it.
// Internal to platform/state: code outside it uses Container, Ref and the provider types.

#include <QDebug>
#include <QLoggingCategory>
#include <QObject>
#include <QPointer>
#include <QString>

#include <concepts>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tavu::state {

class Container;

namespace detail {

Q_DECLARE_LOGGING_CATEGORY(lcState)

class Element;

// Logs the failure of a build whose result is dropped (kept out of coroutine frames).
void logStaleFailure(const QString &text);

// The argument of a family member, compared by value.
struct FamilyKeyBase {
  virtual ~FamilyKeyBase() = default;
  virtual bool less(const FamilyKeyBase &other) const = 0;
  virtual QString text() const = 0;
};

template <class Arg>
struct FamilyKey final : FamilyKeyBase {
  explicit FamilyKey(Arg a) : arg(std::move(a)) {}
  bool less(const FamilyKeyBase &other) const override {
    return arg < static_cast<const FamilyKey &>(other).arg;
  }
  QString text() const override {
    if constexpr (requires(QDebug d, const Arg &a) { d << a; }) {
      QString out;
      QDebug(&out).noquote().nospace() << arg;
      return out;
    } else {
      return QStringLiteral("…");
    }
  }
  Arg arg;
};

// Identity of a provider: its definition, and for a family member the argument.
struct ProviderId {
  const void *definition = nullptr;
  std::shared_ptr<const FamilyKeyBase> arg;

  friend bool operator<(const ProviderId &a, const ProviderId &b) {
    if (a.definition != b.definition) return std::less<const void *>()(a.definition, b.definition);
    if (!a.arg || !b.arg) return bool(b.arg) && !a.arg;
    return a.arg->less(*b.arg);
  }
};

// One registered listener. The container calls it with type-erased pointers to the previous
// state (null when there is none) and the next state.
struct ListenerEntry {
  Element *element = nullptr;  // null once closed or once the element is disposed
  std::function<void(const void *previous, const void *next)> call;
  std::function<void()> disposed;  // optional: the element went while this listener was active
};

// One build of an element: what the body set up, all released when the build ends (rebuild,
// invalidate or dispose).
struct Scope {
  Element *element = nullptr;  // null once the build has ended
  QPointer<Container> container;
  std::unique_ptr<QObject> lifetime;
  std::vector<std::function<void()>> onDispose;
  std::vector<std::shared_ptr<ListenerEntry>> subscriptions;
  std::vector<Element *> dependencies;
  int keepAliveLinks = 0;

  bool alive() const { return element != nullptr; }
};

// A dependent's watch of an element. `changed` (optional) decides from the next state whether the
// dependent must rebuild; without it every change does.
struct Watcher {
  Element *dependent = nullptr;
  const Scope *scope = nullptr;
  std::function<bool(const void *next)> changed;
};

class Element {
 public:
  enum class Mark { Clean, Check, Dirty };

  Element(Container &container, ProviderId id, QString name, bool autoDispose);
  virtual ~Element();
  Element(const Element &) = delete;
  Element &operator=(const Element &) = delete;

  Container &container() const { return container_; }
  const ProviderId &id() const { return id_; }
  const QString &name() const { return name_; }
  bool autoDispose() const { return autoDispose_; }
  bool disposed() const { return disposed_; }
  bool hasBuilt() const { return bool(scope_); }
  const std::shared_ptr<Scope> &scope() const { return scope_; }
  std::uint64_t order() const { return order_; }

  // Brings the state up to date: rebuilds when a dependency changed (or may have changed).
  void ensureFresh();
  // Ends the current build at once (so nothing it started can land) and marks the element for a
  // rebuild on the next read or flush.
  void invalidate();
  void dispose();

  bool hasListeners() const { return !listeners_.empty(); }
  bool isUnused() const;
  bool needsRebuild() const { return mark_ != Mark::Clean; }

  std::shared_ptr<ListenerEntry> addListener(std::function<void(const void *, const void *)> call);
  void removeListener(const ListenerEntry *entry);
  void addWatcher(Element *dependent, const Scope *scope, std::function<bool(const void *)> changed);

 protected:
  // Runs the provider's body in `scope`; stores the result through setState.
  virtual void runBody(const std::shared_ptr<Scope> &scope) = 0;
  // Whether the build that runs now follows an invalidation (a refresh), rather than a change of
  // something it watched (a reload) or the first build.
  bool buildAfterInvalidation() const { return buildAfterInvalidation_; }
  // Called once when the element is disposed, after its last build ended.
  virtual void released() {}
  // Call after the state changed: marks watchers and notifies listeners (in order, queued behind a
  // notification of this element that is still running).
  void stateChanged(std::function<void(const std::vector<std::shared_ptr<ListenerEntry>> &)> notify,
                    const void *next);

 private:
  friend class tavu::state::Container;
  void rebuild();
  void endScope();
  void markDirty();
  void markCheckBelow();
  void removeWatchersOf(const Scope *scope);

  Container &container_;
  ProviderId id_;
  QString name_;
  bool autoDispose_;
  std::uint64_t order_;
  Mark mark_ = Mark::Dirty;
  bool disposed_ = false;
  bool building_ = false;
  bool notifying_ = false;
  bool invalidated_ = false;
  bool buildAfterInvalidation_ = false;
  std::shared_ptr<Scope> scope_;
  std::vector<Watcher> watchers_;
  std::vector<std::shared_ptr<ListenerEntry>> listeners_;
  std::deque<std::function<void()>> pendingNotifications_;
};

template <class S>
bool sameState(const S &a, const S &b) {
  if constexpr (std::equality_comparable<S>) {
    return a == b;
  } else {
    return false;
  }
}

// An element that holds a state of type S.
template <class S>
class ValueElement : public Element {
 public:
  using Element::Element;

  bool hasState() const { return state_.has_value(); }
  const S &state() const { return *state_; }

  // Replaces the state. With `compare`, an equal state changes nothing and notifies nobody.
  void setState(S next, bool compare = true) {
    if (disposed()) return;
    if (compare && state_ && sameState(*state_, next)) return;
    auto previous = state_ ? std::make_shared<const S>(std::move(*state_)) : nullptr;
    state_ = std::move(next);
    auto current = std::make_shared<const S>(*state_);
    stateChanged(
        [previous, current](const std::vector<std::shared_ptr<ListenerEntry>> &listeners) {
          for (const auto &entry : listeners) {
            if (!entry->element) continue;
            try {
              entry->call(previous.get(), current.get());
            } catch (const std::exception &e) {
              qCWarning(lcState) << "listener failed:" << e.what();
            } catch (...) {
              qCWarning(lcState) << "listener failed";
            }
          }
        },
        current.get());
  }

 private:
  std::optional<S> state_;
};

}  // namespace detail
}  // namespace tavu::state
