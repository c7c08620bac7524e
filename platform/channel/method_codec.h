#pragma once
// The standard method codec: a call is the method name (a string value) followed by its
// arguments; a reply is a success envelope (0, result), an error envelope (1, code, message,
// details) or an empty message for a method that is not implemented.

#include "platform/channel/standard_codec.h"

#include <optional>
#include <string>

namespace tavu::channel {

struct MethodCall {
  std::string method;
  EncodableValue arguments;
};

struct MethodError {
  std::string code;
  std::string message;  // empty when the sender gave none
  EncodableValue details;
};

// What came back for a call.
struct MethodResponse {
  enum class Kind { Success, Error, NotImplemented, Malformed };
  Kind kind = Kind::NotImplemented;
  EncodableValue result;  // Success
  MethodError error;      // Error
};

Bytes encodeMethodCall(const MethodCall &call);
std::optional<MethodCall> decodeMethodCall(const uint8_t *data, size_t size);

Bytes encodeSuccessEnvelope(const EncodableValue &result);
Bytes encodeErrorEnvelope(const MethodError &error);
// An empty (or missing) reply means "not implemented".
MethodResponse decodeEnvelope(const uint8_t *data, size_t size);

}  // namespace tavu::channel
