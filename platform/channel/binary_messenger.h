#pragma once
// Binary messages on named channels between the host and the app, and the adapter onto the
// engine interface's C messenger.

#include "host/engine_api/tavu_engine.h"
#include "platform/channel/standard_codec.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace tavu::channel {

class BinaryMessenger {
 public:
  // The answer to a message; data is null when nobody handled it. Called exactly once.
  using Reply = std::function<void(const uint8_t *data, size_t size)>;
  // Handles one message; it answers through `reply` exactly once (a reply that is dropped
  // unanswered answers "nobody handled it").
  using Handler = std::function<void(const uint8_t *data, size_t size, Reply reply)>;

  virtual ~BinaryMessenger() = default;
  virtual void send(const std::string &channel, const Bytes &message, Reply reply) = 0;
  // An empty handler removes the channel's handler; a new one replaces the old.
  virtual void setMessageHandler(const std::string &channel, Handler handler) = 0;
};

// Wraps a reply so that it is answered exactly once: later answers are ignored, and a reply that
// is destroyed unanswered answers with no data.
BinaryMessenger::Reply answerOnce(BinaryMessenger::Reply reply);

// The functions of the engine interface's messenger (resolved by name in the host, linked in the app).
struct MessengerFunctions {
  decltype(&TavuMessengerSetHandler) setHandler = nullptr;
  decltype(&TavuMessengerSend) send = nullptr;
  decltype(&TavuMessengerRespond) respond = nullptr;
};

class EngineMessenger final : public BinaryMessenger {
 public:
  EngineMessenger(TavuMessenger *messenger, MessengerFunctions functions);
  ~EngineMessenger() override;
  EngineMessenger(const EngineMessenger &) = delete;
  EngineMessenger &operator=(const EngineMessenger &) = delete;

  void send(const std::string &channel, const Bytes &message, Reply reply) override;
  void setMessageHandler(const std::string &channel, Handler handler) override;

 private:
  struct Entry {
    EngineMessenger *owner;
    Handler handler;
  };
  static void onMessage(const char *channel, const uint8_t *message, size_t size, TavuReply *reply, void *user_data);
  static void onReply(const uint8_t *data, size_t size, void *user_data);

  TavuMessenger *messenger_;
  MessengerFunctions functions_;
  std::map<std::string, std::unique_ptr<Entry>> entries_;
};

}  // namespace tavu::channel
