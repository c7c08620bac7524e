#pragma once
// Handles returned by the container: a listener's subscription and a keep-alive link.

#include <memory>

namespace tavu::state {

namespace detail {
struct ListenerEntry;
struct Scope;
}  // namespace detail

struct ListenOptions {
  // Also call the listener at once with the current value (previous: none).
  bool fireImmediately = false;
};

// An active listener. Closing it (or destroying the handle) stops every further call.
class [[nodiscard]] Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::shared_ptr<detail::ListenerEntry> entry) : entry_(std::move(entry)) {}
  Subscription(Subscription &&) noexcept = default;
  Subscription &operator=(Subscription &&other) noexcept {
    if (this != &other) {
      close();
      entry_ = std::move(other.entry_);
    }
    return *this;
  }
  Subscription(const Subscription &) = delete;
  Subscription &operator=(const Subscription &) = delete;
  ~Subscription() { close(); }

  bool active() const;
  void close();

 private:
  std::shared_ptr<detail::ListenerEntry> entry_;
};

// Keeps an auto-dispose provider alive until closed or until the build that made it ends.
class KeepAliveLink {
 public:
  KeepAliveLink() = default;
  explicit KeepAliveLink(std::shared_ptr<detail::Scope> scope);
  KeepAliveLink(KeepAliveLink &&) noexcept = default;
  KeepAliveLink &operator=(KeepAliveLink &&) noexcept = default;
  KeepAliveLink(const KeepAliveLink &) = delete;
  KeepAliveLink &operator=(const KeepAliveLink &) = delete;
  ~KeepAliveLink() = default;  // an unclosed link stays until its build ends

  void close();

 private:
  std::shared_ptr<detail::Scope> scope_;
  bool open_ = false;
};

}  // namespace tavu::state
