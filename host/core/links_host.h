#pragma once
// The host's half of the links channel "tavu/links": links wait here until the app asks for
// them with "ready", and go to the app with "open" from then on.

#include "platform/channel/method_channel.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tavu::host {

inline constexpr const char *kLinksChannel = "tavu/links";
// The host asks the app to bring its main window forward with "show" (no argument, no answer
// awaited); the app listens from its first frame, signed in or not.
inline constexpr const char *kWindowChannel = "tavu/window";
// A running instance keeps at most this many links for an app that has not asked yet; the
// oldest goes first (the app dials only the latest of them anyway).
inline constexpr size_t kMaxPendingLinks = 32;

// What the links channel needs from the operating system.
struct LinkHandlerSystem {
  std::function<bool()> isDefaultTelHandler = [] { return false; };
  std::function<void()> openDefaultAppsPage = [] {};
};

class LinksHost {
 public:
  explicit LinksHost(LinkHandlerSystem system) : system_(std::move(system)) {}

  // Puts the start-up link (when not empty) ahead of any hand-over that came before the channel,
  // and installs the channel handler on `messenger`, replacing a channel made before.
  void SetUpLinksChannel(channel::BinaryMessenger &messenger, const std::string &startupLink);

  // A hand-over message from another instance; false when it is not one. One without a link (a
  // start that had none) asks the app to bring its window forward.
  bool HandleLinkCopyData(uint64_t tag, const void *data, size_t size);

  void HandleLinksMethodCall(const channel::MethodCall &call, const channel::MethodResult &result);

  const std::deque<std::string> &PendingLinks() const { return pending_; }
  bool linksReady() const { return ready_; }

 private:
  void queue(std::string link);

  LinkHandlerSystem system_;
  std::deque<std::string> pending_;
  bool ready_ = false;
  std::unique_ptr<channel::MethodChannel> channel_;
  std::unique_ptr<channel::MethodChannel> window_;
};

}  // namespace tavu::host
