#include "host/core/links_host.h"

#include "host/core/hand_over.h"

namespace tavu::host {

void LinksHost::queue(std::string link) {
  if (pending_.size() >= kMaxPendingLinks) pending_.pop_front();
  pending_.push_back(std::move(link));
}

void LinksHost::SetUpLinksChannel(channel::BinaryMessenger &messenger, const std::string &startupLink) {
  // The start-up link came with this process's own start, before any hand-over: it goes first,
  // so that a link handed over while the engine was starting stays the latest.
  if (!startupLink.empty()) {
    pending_.push_front(startupLink);
    if (pending_.size() > kMaxPendingLinks) pending_.erase(pending_.begin() + 1);
  }
  channel_ = std::make_unique<channel::MethodChannel>(messenger, kLinksChannel);
  window_ = std::make_unique<channel::MethodChannel>(messenger, kWindowChannel);
  channel_->setMethodCallHandler(
      [this](const channel::MethodCall &call, const channel::MethodResult &result) { HandleLinksMethodCall(call, result); });
}

bool LinksHost::HandleLinkCopyData(uint64_t tag, const void *data, size_t size) {
  auto link = LinkFromHandOver(tag, data, size);
  if (!link) return false;
  if (link->empty()) {
    // Before the channel exists the app is still starting, and its window shows by itself.
    if (window_) window_->invokeMethod("show", channel::EncodableValue());
    return true;
  }
  if (ready_ && channel_) {
    channel_->invokeMethod("open", channel::EncodableValue(*link));
  } else {
    queue(std::move(*link));
  }
  return true;
}

void LinksHost::HandleLinksMethodCall(const channel::MethodCall &call, const channel::MethodResult &result) {
  if (call.method == "ready") {
    ready_ = true;
    channel::EncodableList links;
    for (auto &link : pending_) links.emplace_back(std::move(link));
    pending_.clear();
    result.success(std::move(links));
  } else if (call.method == "isDefault") {
    result.success(system_.isDefaultTelHandler());
  } else if (call.method == "makeDefault") {
    system_.openDefaultAppsPage();
    result.success(system_.isDefaultTelHandler());
  } else {
    result.notImplemented();
  }
}

}  // namespace tavu::host
