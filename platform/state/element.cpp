#include "platform/state/element.h"

#include "platform/state/container.h"

#include <algorithm>
#include <set>
#include <stdexcept>
#include <utility>

namespace tavu::state::detail {

Q_LOGGING_CATEGORY(lcState, "tavu.state", QtInfoMsg)

void logStaleFailure(const QString &text) { qCDebug(lcState) << "a replaced build failed:" << text; }

namespace {

// Runs an element's pending rounds of notifications in order, unless a round of it is running
// already (which then runs the new ones after its own).
void deliver(std::deque<std::function<void()>> &pending, bool &notifying, int &depth) {
  if (notifying) return;
  notifying = true;
  ++depth;
  while (!pending.empty()) {
    auto round = std::move(pending.front());
    pending.pop_front();
    round();
  }
  --depth;
  notifying = false;
}

}  // namespace

Element::Element(Container &container, ProviderId id, QString name, bool autoDispose)
    : container_(container), id_(std::move(id)), name_(std::move(name)), autoDispose_(autoDispose),
      order_(container.nextOrder()) {}

Element::~Element() = default;

void Element::ensureFresh() {
  if (disposed_) return;
  if (building_) throw std::logic_error("provider depends on itself: " + name_.toStdString());
  if (mark_ == Mark::Clean) return;
  if (mark_ == Mark::Check && scope_) {
    // Maybe stale: bring the dependencies up to date first; one that changed marks us dirty.
    const auto dependencies = scope_->dependencies;
    for (Element *dependency : dependencies) {
      dependency->ensureFresh();
      if (mark_ == Mark::Dirty) break;
    }
    if (mark_ == Mark::Check) {
      mark_ = Mark::Clean;
      return;
    }
  }
  if (mark_ != Mark::Clean) rebuild();
}

void Element::rebuild() {
  endScope();
  auto scope = std::make_shared<Scope>();
  scope->element = this;
  scope->container = &container_;
  scope_ = scope;
  mark_ = Mark::Clean;
  building_ = true;
  buildAfterInvalidation_ = std::exchange(invalidated_, false);
  qCDebug(lcState) << "build" << name_;
  try {
    runBody(scope);
  } catch (...) {
    building_ = false;
    mark_ = Mark::Dirty;
    if (scope_ == scope) endScope();
    deliver(pendingNotifications_, notifying_, container_.notifyDepth_);
    throw;
  }
  building_ = false;
  // The listeners hear of the new state once the build is over, so that one that reads this
  // provider (or a screen made in reaction that starts to watch it) gets the new state.
  deliver(pendingNotifications_, notifying_, container_.notifyDepth_);
}

void Element::endScope() {
  if (!scope_) return;
  const std::shared_ptr<Scope> scope = std::move(scope_);
  scope_.reset();
  scope->element = nullptr;
  // Connections first, so that nothing the build connected runs while it is torn down.
  scope->lifetime.reset();
  for (auto &entry : scope->subscriptions) Subscription(entry).close();
  scope->subscriptions.clear();
  const bool hadLinks = scope->keepAliveLinks > 0;
  scope->keepAliveLinks = 0;
  auto callbacks = std::move(scope->onDispose);
  scope->onDispose.clear();
  for (auto &callback : callbacks) {
    try {
      callback();
    } catch (const std::exception &e) {
      qCWarning(lcState) << name_ << "onDispose failed:" << e.what();
    } catch (...) {
      qCWarning(lcState) << name_ << "onDispose failed";
    }
  }
  const std::set<Element *> dependencies(scope->dependencies.begin(), scope->dependencies.end());
  scope->dependencies.clear();
  for (Element *dependency : dependencies) {
    dependency->removeWatchersOf(scope.get());
    if (dependency->isUnused()) container_.queueDisposeCheck(dependency);
  }
  if (hadLinks && isUnused()) container_.queueDisposeCheck(this);
}

void Element::invalidate() {
  if (disposed_) return;
  qCDebug(lcState) << "invalidate" << name_;
  endScope();
  invalidated_ = true;
  markDirty();
}

void Element::dispose() {
  if (disposed_) return;
  qCDebug(lcState) << "dispose" << name_;
  disposed_ = true;
  endScope();
  const auto entries = std::move(listeners_);
  listeners_.clear();
  for (const auto &entry : entries) {
    entry->element = nullptr;
    if (auto disposed = std::exchange(entry->disposed, nullptr)) disposed();
  }
  watchers_.clear();
  pendingNotifications_.clear();
  released();
}

bool Element::isUnused() const {
  return listeners_.empty() && watchers_.empty() && !(scope_ && scope_->keepAliveLinks > 0);
}

std::shared_ptr<ListenerEntry> Element::addListener(std::function<void(const void *, const void *)> call) {
  auto entry = std::make_shared<ListenerEntry>();
  entry->element = this;
  entry->call = std::move(call);
  listeners_.push_back(entry);
  return entry;
}

void Element::removeListener(const ListenerEntry *entry) {
  std::erase_if(listeners_, [entry](const auto &e) { return e.get() == entry; });
  if (isUnused()) container_.queueDisposeCheck(this);
}

void Element::addWatcher(Element *dependent, const Scope *scope, std::function<bool(const void *)> changed) {
  watchers_.push_back(Watcher{dependent, scope, std::move(changed)});
}

void Element::removeWatchersOf(const Scope *scope) {
  std::erase_if(watchers_, [scope](const Watcher &w) { return w.scope == scope; });
}

void Element::markDirty() {
  if (mark_ == Mark::Dirty) return;
  mark_ = Mark::Dirty;
  markCheckBelow();
  container_.scheduleFlush();
}

void Element::markCheckBelow() {
  for (const Watcher &watcher : watchers_) {
    Element *dependent = watcher.dependent;
    if (dependent->mark_ == Mark::Clean) {
      dependent->mark_ = Mark::Check;
      dependent->markCheckBelow();
    }
  }
}

void Element::stateChanged(std::function<void(const std::vector<std::shared_ptr<ListenerEntry>> &)> notify,
                           const void *next) {
  // Watchers first: a listener that reads a dependent then sees it stale and rebuilds it.
  const auto watchers = watchers_;
  for (const Watcher &watcher : watchers) {
    if (watcher.changed && !watcher.changed(next)) continue;
    watcher.dependent->markDirty();
  }
  // Listeners in subscription order. A change made while this element's listeners run waits
  // until the round before it has reached every listener, so each listener sees the changes in
  // the order they happened. A change made by a build reaches them once the build is over.
  pendingNotifications_.push_back([notify = std::move(notify), snapshot = listeners_] { notify(snapshot); });
  if (!building_) deliver(pendingNotifications_, notifying_, container_.notifyDepth_);
}

}  // namespace tavu::state::detail
