#pragma once
// Two ends of an in-process messenger: what one end sends reaches the other end's handler at
// once. Tests use it in place of the engine's messenger.

#include "platform/channel/binary_messenger.h"

#include <map>
#include <string>

namespace tavu::channel {

class LoopbackMessenger : public BinaryMessenger {
 public:
  void connectTo(LoopbackMessenger &peer) {
    peer_ = &peer;
    peer.peer_ = this;
  }
  bool hasHandler(const std::string &channel) const { return handlers_.count(channel) != 0; }

  void send(const std::string &channel, const Bytes &message, Reply reply) override {
    Reply answer = reply ? std::move(reply) : Reply([](const uint8_t *, size_t) {});
    auto it = peer_ ? peer_->handlers_.find(channel) : handlers_.end();
    if (!peer_ || it == peer_->handlers_.end()) {
      answer(nullptr, 0);
      return;
    }
    Handler handler = it->second;  // a handler may replace itself while it runs
    handler(message.data(), message.size(), answerOnce(std::move(answer)));
  }
  void setMessageHandler(const std::string &channel, Handler handler) override {
    if (handler) {
      handlers_[channel] = std::move(handler);
    } else {
      handlers_.erase(channel);
    }
  }

 private:
  LoopbackMessenger *peer_ = nullptr;
  std::map<std::string, Handler> handlers_;
};

}  // namespace tavu::channel
