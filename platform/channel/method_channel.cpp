/*
 * Layers method calls over the binary messenger. Incoming messages are decoded into a MethodCall
 * and answered through a MethodResult that writes reply envelopes. Outgoing calls are encoded, and
 * their replies are decoded into a MethodResponse.
 */
#include "platform/channel/method_channel.h"

namespace tavu::channel {

void MethodResult::success(const EncodableValue &result) const {
  const Bytes reply = encodeSuccessEnvelope(result);
  reply_(reply.data(), reply.size());
}

void MethodResult::error(const std::string &code, const std::string &message, const EncodableValue &details) const {
  const Bytes reply = encodeErrorEnvelope({code, message, details});
  reply_(reply.data(), reply.size());
}

// An empty reply is how the method codec says "not implemented".
void MethodResult::notImplemented() const { reply_(nullptr, 0); }

void MethodChannel::setMethodCallHandler(CallHandler handler) const {
  if (!handler) {
    messenger_.setMessageHandler(name_, nullptr);
    return;
  }
  messenger_.setMessageHandler(
      name_, [handler = std::move(handler)](const uint8_t *data, size_t size, BinaryMessenger::Reply reply) {
        // The result is made before decoding so that a malformed call still gets exactly one
        // answer, an error envelope.
        MethodResult result(std::move(reply));
        auto call = decodeMethodCall(data, size);
        if (!call) {
          result.error("malformed", "the call could not be decoded");
          return;
        }
        handler(*call, result);
      });
}

void MethodChannel::invokeMethod(const std::string &method, const EncodableValue &arguments,
                                 ResponseHandler onResponse) const {
  // Stays empty when no response handler is given, so the messenger is sent no reply callback.
  BinaryMessenger::Reply reply;
  if (onResponse) {
    reply = [onResponse = std::move(onResponse)](const uint8_t *data, size_t size) {
      onResponse(decodeEnvelope(data, size));
    };
  }
  messenger_.send(name_, encodeMethodCall({method, arguments}), std::move(reply));
}

}  // namespace tavu::channel
