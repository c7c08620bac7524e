/*
 * Implements the provider container, which owns one element per provider id. A queued flush
 * rebuilds stale elements and disposes unused ones, and the destructor tears all of them down.
 * Builds run in ascending order() and disposals in descending order(). A disposed element is not
 * freed at once: it moves to the graveyard, which is cleared only when no listener notification is
 * running. Ref gives a build access to its scope, while Subscription and KeepAliveLink detach from
 * an element and may queue a dispose check.
 */
#include "platform/state/container.h"

#include <QQmlEngine>
#include <QVariant>

#include <algorithm>

namespace tavu::state {

namespace {
constexpr auto kEngineProperty = "tavuStateContainer";
constexpr int kMaxFlushRounds = 100;

// Equality is derived from operator< alone: two ids match when neither sorts before the other.
bool sameId(const detail::ProviderId &a, const detail::ProviderId &b) { return !(a < b) && !(b < a); }
}  // namespace

QString describeError(const std::exception_ptr &error) {
  if (!error) return {};
  try {
    std::rethrow_exception(error);
  } catch (const std::exception &e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("Unknown error");
  }
}

Container::Container(QList<Override> overrides, QObject *parent) : QObject(parent) {
  overrides_.assign(overrides.begin(), overrides.end());
}

Container::~Container() {
  // Set first so that queueDisposeCheck and scheduleFlush ignore the calls that disposing elements
  // makes during teardown.
  destroying_ = true;
  // The engine property is cleared only if it still points at this container, so a container
  // attached later keeps its link.
  if (engine_ && of(engine_) == this) engine_->setProperty(kEngineProperty, QVariant());
  // Dependents before what they depend on: each round disposes what nothing watches any more.
  while (!elements_.empty()) {
    std::vector<detail::Element *> round;
    for (const auto &[id, element] : elements_) {
      if (element->watchers_.empty()) round.push_back(element.get());
    }
    // When every remaining element still has a watcher, all of them go in this round, so each pass
    // removes at least one element and the loop ends.
    if (round.empty()) {
      for (const auto &[id, element] : elements_) round.push_back(element.get());
    }
    std::sort(round.begin(), round.end(), [](auto *a, auto *b) { return a->order() > b->order(); });
    for (detail::Element *element : round) {
      element->dispose();
      forget(element);
    }
  }
  graveyard_.clear();
}

detail::Element *Container::find(const detail::ProviderId &id) const {
  auto it = elements_.find(id);
  return it == elements_.end() ? nullptr : it->second.get();
}

std::shared_ptr<const void> Container::overrideFor(const detail::ProviderId &id) const {
  for (const Override &o : overrides_) {
    // An exact id match wins first; the override builds its definition with this id's argument.
    if (sameId(o.id, id)) return o.makeDefinition(id.arg.get());
  }
  if (id.arg) {
    // For an id with an argument, an override of the whole family (same definition, null argument)
    // applies next.
    const detail::ProviderId family{id.definition, nullptr};
    for (const Override &o : overrides_) {
      if (sameId(o.id, family)) return o.makeDefinition(id.arg.get());
    }
  }
  return nullptr;
}

void Container::adopt(std::unique_ptr<detail::Element> element) {
  auto *raw = element.get();
  elements_.emplace(raw->id(), std::move(element));
}

void Container::scheduleFlush() {
  // Coalesces requests: at most one queued flush is pending from here, and none is queued once
  // destruction began.
  if (flushScheduled_ || destroying_) return;
  flushScheduled_ = true;
  QMetaObject::invokeMethod(this, &Container::flush, Qt::QueuedConnection);
}

void Container::queueDisposeCheck(detail::Element *element) {
  // The set removes duplicates; the real unused test waits until flush, since a user may return
  // before then.
  if (destroying_ || !element->autoDispose() || element->disposed()) return;
  disposeChecks_.insert(element);
  scheduleFlush();
}

void Container::forget(detail::Element *element) {
  disposeChecks_.erase(element);
  auto it = elements_.find(element->id());
  // Skips when the map holds a different element, or none, under that id.
  if (it == elements_.end() || it->second.get() != element) return;
  // The element is not freed here, so a raw pointer still held by a running listener stays valid
  // until the graveyard is cleared.
  graveyard_.push_back(std::move(it->second));
  elements_.erase(it);
}

void Container::flush() {
  flushScheduled_ = false;
  // A flush entered while one runs returns at once; the running loop's later rounds pick up the
  // work.
  if (flushing_ || destroying_) return;
  flushing_ = true;
  // Repeats because a build can mark other elements stale or queue dispose checks; the round limit
  // stops providers that keep invalidating each other.
  for (int round = 0; round < kMaxFlushRounds; ++round) {
    std::vector<detail::Element *> stale;
    for (const auto &[id, element] : elements_) {
      // Only stale elements that someone listens to are rebuilt; unwatched ones stay stale.
      if (element->needsRebuild() && element->hasListeners()) stale.push_back(element.get());
    }
    std::sort(stale.begin(), stale.end(), [](auto *a, auto *b) { return a->order() < b->order(); });
    for (detail::Element *element : stale) {
      // An earlier build in this round may have disposed it.
      if (element->disposed()) continue;
      try {
        element->ensureFresh();
      } catch (const std::exception &e) {
        qCWarning(detail::lcState) << element->name() << "failed to build:" << e.what();
      } catch (...) {
        qCWarning(detail::lcState) << element->name() << "failed to build";
      }
    }

    // Copied and cleared first, so checks queued by these disposals land in the next round.
    std::vector<detail::Element *> checks(disposeChecks_.begin(), disposeChecks_.end());
    disposeChecks_.clear();
    std::sort(checks.begin(), checks.end(), [](auto *a, auto *b) { return a->order() > b->order(); });
    for (detail::Element *element : checks) {
      if (element->disposed() || !element->isUnused()) continue;
      element->dispose();
      forget(element);
    }

    const bool moreToBuild = std::any_of(elements_.begin(), elements_.end(), [](const auto &entry) {
      return entry.second->needsRebuild() && entry.second->hasListeners();
    });
    if (!moreToBuild && disposeChecks_.empty()) break;
    if (round == kMaxFlushRounds - 1) qCWarning(detail::lcState) << "providers keep changing each other; flush stopped";
  }
  flushing_ = false;
  flushScheduled_ = false;
  // While a notification is still on the stack, a graveyard element may be in use, so freeing
  // waits for a later flush.
  if (notifyDepth_ == 0) {
    graveyard_.clear();
  } else {
    scheduleFlush();  // a listener is still running on a disposed element: free it later
  }
}

void Container::attachTo(QQmlEngine &engine) {
  engine_ = &engine;
  engine.setProperty(kEngineProperty, QVariant::fromValue(static_cast<QObject *>(this)));
}

Container *Container::of(const QQmlEngine *engine) {
  if (!engine) return nullptr;
  return qobject_cast<Container *>(engine->property(kEngineProperty).value<QObject *>());
}

// Returns nullptr for an object without a QML engine, or whose engine has no container attached.
Container *Container::forObject(const QObject *object) { return of(qmlEngine(object)); }

// ---- Ref, Subscription, KeepAliveLink --------------------------------------------------------

Container &Ref::container() const {
  if (!scope_ || !scope_->container) throw std::logic_error("the provider container is gone");
  return *scope_->container;
}

void Ref::invalidateSelf() const {
  if (mounted()) scope_->element->invalidate();
}

void Ref::onDispose(std::function<void()> callback) const {
  // After the build has ended, the callback runs at once, so a late registration still cleans up.
  if (mounted()) {
    scope_->onDispose.push_back(std::move(callback));
  } else if (callback) {
    callback();
  }
}

KeepAliveLink Ref::keepAlive() const {
  if (!mounted()) return {};
  return KeepAliveLink(scope_);
}

QObject *Ref::lifetime() const {
  if (!mounted()) {
    // A build that already ended: whatever is connected to this dies with the next event loop turn.
    auto *orphan = new QObject;
    orphan->deleteLater();
    return orphan;
  }
  if (!scope_->lifetime) {
    scope_->lifetime = std::make_unique<QObject>();
    scope_->lifetime->setObjectName(scope_->element->name());
  }
  return scope_->lifetime.get();
}

bool Subscription::active() const { return entry_ && entry_->element; }

void Subscription::close() {
  if (entry_ && entry_->element) {
    detail::Element *element = entry_->element;
    // The pointer is cleared before removeListener, so active() or a re-entrant close during
    // removal already sees the subscription closed.
    entry_->element = nullptr;
    element->removeListener(entry_.get());
  }
  entry_.reset();
}

KeepAliveLink::KeepAliveLink(std::shared_ptr<detail::Scope> scope) : scope_(std::move(scope)), open_(true) {
  ++scope_->keepAliveLinks;
}

void KeepAliveLink::close() {
  if (!open_) return;
  open_ = false;
  // The count drops only while the scope is alive; reaching unused queues a check rather than
  // disposing now.
  if (scope_ && scope_->alive() && scope_->keepAliveLinks > 0) {
    --scope_->keepAliveLinks;
    if (scope_->element->isUnused() && scope_->container) scope_->container->queueDisposeCheck(scope_->element);
  }
  scope_.reset();
}

}  // namespace tavu::state

#include "moc_container.cpp"
