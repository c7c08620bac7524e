/*
 * Implements the exactly-once reply wrapper and the adapter from BinaryMessenger onto the engine's
 * C messenger. answerOnce keeps the callback in shared state whose destructor answers with no
 * data, so a reply that is dropped unanswered still reaches the sender. EngineMessenger keeps one
 * heap Entry per channel as the C handler's user data. Incoming messages go through onMessage, and
 * their answers return through respond. Outgoing replies are boxed on the heap and freed in
 * onReply.
 */
#include "platform/channel/binary_messenger.h"

namespace tavu::channel {
namespace {

// Every copy of a wrapped reply shares this state; when the last copy goes away unanswered, the
// destructor answers with null data, meaning nobody handled it.
struct OnceState {
  BinaryMessenger::Reply reply;
  ~OnceState() {
    if (reply) reply(nullptr, 0);
  }
};

}  // namespace

BinaryMessenger::Reply answerOnce(BinaryMessenger::Reply reply) {
  auto state = std::make_shared<OnceState>();
  state->reply = std::move(reply);
  return [state](const uint8_t *data, size_t size) {
    if (!state->reply) return;
    // The reply is moved out and cleared before it is called, so a second call finds it empty and
    // returns. This includes a call made from inside the reply itself, and it stops the destructor
    // from answering again.
    auto reply = std::move(state->reply);
    state->reply = nullptr;
    reply(data, size);
  };
}

EngineMessenger::EngineMessenger(TavuMessenger *messenger, MessengerFunctions functions)
    : messenger_(messenger), functions_(functions) {}

// Clears every channel this adapter registered, so the engine stops calling onMessage with Entry
// pointers that die along with entries_.
EngineMessenger::~EngineMessenger() {
  if (!functions_.setHandler) return;
  for (const auto &entry : entries_) functions_.setHandler(messenger_, entry.first.c_str(), nullptr, nullptr);
}

void EngineMessenger::send(const std::string &channel, const Bytes &message, Reply reply) {
  // Without a send function there is nobody to answer, so the reply is answered at once with no
  // data, as not handled.
  if (!functions_.send) {
    if (reply) reply(nullptr, 0);
    return;
  }
  // The engine calls onReply exactly once, which frees this.
  auto *pending = reply ? new Reply(std::move(reply)) : nullptr;
  functions_.send(messenger_, channel.c_str(), message.data(), message.size(), pending ? &EngineMessenger::onReply : nullptr,
                  pending);
}

void EngineMessenger::setMessageHandler(const std::string &channel, Handler handler) {
  if (!functions_.setHandler) return;
  if (!handler) {
    functions_.setHandler(messenger_, channel.c_str(), nullptr, nullptr);
    entries_.erase(channel);
    return;
  }
  // The Entry lives on the heap so that its address, passed to the engine as user data, stays
  // stable while the map changes; on a replacement the engine gets the new pointer before the old
  // Entry is freed by the assignment below.
  auto entry = std::make_unique<Entry>(Entry{this, std::move(handler)});
  functions_.setHandler(messenger_, channel.c_str(), &EngineMessenger::onMessage, entry.get());
  entries_[channel] = std::move(entry);
}

void EngineMessenger::onMessage(const char *, const uint8_t *message, size_t size, TavuReply *reply, void *user_data) {
  auto *entry = static_cast<Entry *>(user_data);
  EngineMessenger *owner = entry->owner;
  // answerOnce makes sure the engine's reply token gets exactly one respond, with no data if the
  // handler drops the reply unanswered.
  entry->handler(message, size, answerOnce([owner, reply](const uint8_t *data, size_t length) {
                   if (owner->functions_.respond) owner->functions_.respond(owner->messenger_, reply, data, length);
                 }));
}

void EngineMessenger::onReply(const uint8_t *data, size_t size, void *user_data) {
  // Taking ownership frees the boxed reply once it has been called.
  std::unique_ptr<Reply> reply(static_cast<Reply *>(user_data));
  (*reply)(data, size);
}

}  // namespace tavu::channel
