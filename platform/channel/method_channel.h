#pragma once
// A named method channel over a binary messenger, in the standard method codec.

#include "platform/channel/binary_messenger.h"
#include "platform/channel/method_codec.h"

#include <functional>
#include <string>

namespace tavu::channel {

// The answer to one incoming call; copies share it, and only the first answer counts.
class MethodResult {
 public:
  explicit MethodResult(BinaryMessenger::Reply reply) : reply_(answerOnce(std::move(reply))) {}
  void success(const EncodableValue &result = {}) const;
  void error(const std::string &code, const std::string &message = {}, const EncodableValue &details = {}) const;
  void notImplemented() const;

 private:
  BinaryMessenger::Reply reply_;
};

class MethodChannel {
 public:
  using CallHandler = std::function<void(const MethodCall &call, const MethodResult &result)>;
  using ResponseHandler = std::function<void(const MethodResponse &response)>;

  // The messenger must outlive every handler installed through this channel.
  MethodChannel(BinaryMessenger &messenger, std::string name) : messenger_(messenger), name_(std::move(name)) {}

  const std::string &name() const { return name_; }
  // Replaces the channel's handler; an empty handler removes it.
  void setMethodCallHandler(CallHandler handler) const;
  // Sends a call; `onResponse` (optional) receives the answer.
  void invokeMethod(const std::string &method, const EncodableValue &arguments = {},
                    ResponseHandler onResponse = {}) const;

 private:
  BinaryMessenger &messenger_;
  std::string name_;
};

}  // namespace tavu::channel
