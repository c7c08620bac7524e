#pragma once
// Ref: what a provider's body (and a notifier) uses to reach other providers. One Ref belongs to
// one build: everything it set up (watches, listens, onDispose callbacks, connections to its
// lifetime object, keep-alive links) ends when that build ends.

#include "platform/state/element.h"
#include "platform/state/subscription.h"

#include <QObject>

#include <functional>
#include <memory>

namespace tavu::state {

class Container;

class Ref {
 public:
  explicit Ref(std::shared_ptr<detail::Scope> scope) : scope_(std::move(scope)) {}

  // False once this build has ended (the provider rebuilt, was invalidated or disposed). Code that
  // resumes after an await checks it before it touches state or starts anything.
  bool mounted() const { return scope_ && scope_->alive(); }

  // The provider's (or selection's) current value, and a rebuild of this provider when it changes.
  template <class P>
  auto watch(const P &provider) const;
  // The current value without a dependency.
  template <class P>
  auto read(const P &provider) const;
  // The notifier object of a notifier provider.
  template <class P>
  auto &notifier(const P &provider) const;
  // The next settled value of an async provider (see Container::future); no dependency.
  template <class P>
  auto future(const P &provider) const;
  // Calls `callback(previous, next)` on every change while this build lives.
  template <class P, class F>
  void listen(const P &provider, F callback, ListenOptions options = {}) const;
  template <class P>
  void invalidate(const P &provider) const;
  void invalidateSelf() const;

  // Runs `callback` when this build ends. After the build ended it runs at once.
  void onDispose(std::function<void()> callback) const;
  // Keeps an auto-dispose provider alive while the link is open (at most until this build ends).
  KeepAliveLink keepAlive() const;
  // A QObject destroyed when this build ends: the context of every connect in the body.
  QObject *lifetime() const;

  Container &container() const;

 private:
  std::shared_ptr<detail::Scope> scope_;
};

}  // namespace tavu::state
