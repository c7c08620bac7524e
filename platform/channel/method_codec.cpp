/*
 * Encodes and decodes method calls and reply envelopes on top of the value codec. The decoders
 * refuse a wrong type, an unknown flag or trailing bytes, so a message is accepted only when it is
 * consumed exactly. An empty reply is the one case that decodes as NotImplemented rather than
 * Malformed.
 */
#include "platform/channel/method_codec.h"

namespace tavu::channel {

Bytes encodeMethodCall(const MethodCall &call) {
  Bytes out;
  encodeValue(EncodableValue(call.method), out);
  encodeValue(call.arguments, out);
  return out;
}

std::optional<MethodCall> decodeMethodCall(const uint8_t *data, size_t size) {
  // An empty message holds no method name, so it is refused.
  if (!data || size == 0) return std::nullopt;
  ValueReader reader(data, size);
  auto name = reader.read();
  if (!name || !name->is<std::string>()) return std::nullopt;
  MethodCall call{*name->get<std::string>(), {}};
  // A call without arguments is written with a null; accept a sender that left it out.
  if (!reader.atEnd()) {
    auto arguments = reader.read();
    // Bytes left over after the arguments make the call malformed; for example {7,1,'a',0,0} reads
    // name "a" and null arguments, then fails here on the extra byte.
    if (!arguments || !reader.atEnd()) return std::nullopt;
    call.arguments = std::move(*arguments);
  }
  return call;
}

Bytes encodeSuccessEnvelope(const EncodableValue &result) {
  // Flag byte 0 marks success; for example, true becomes {0, 1}.
  Bytes out{0};
  encodeValue(result, out);
  return out;
}

Bytes encodeErrorEnvelope(const MethodError &error) {
  Bytes out{1};
  encodeValue(EncodableValue(error.code), out);
  // An empty message travels as null, and decoding a null message leaves the error's message empty
  // again.
  encodeValue(error.message.empty() ? EncodableValue() : EncodableValue(error.message), out);
  encodeValue(error.details, out);
  return out;
}

MethodResponse decodeEnvelope(const uint8_t *data, size_t size) {
  MethodResponse response;
  if (!data || size == 0) return response;  // NotImplemented
  // From here every early return reports Malformed.
  response.kind = MethodResponse::Kind::Malformed;
  ValueReader reader(data, size);
  uint8_t flag = 0;
  if (!reader.readByte(flag)) return response;
  if (flag == 0) {
    auto result = reader.read();
    if (!result || !reader.atEnd()) return response;
    response.kind = MethodResponse::Kind::Success;
    response.result = std::move(*result);
    return response;
  }
  if (flag != 1) return response;
  auto code = reader.read();
  // Each field is read only if the one before it was read, so any failure leaves details empty and
  // the check below returns Malformed.
  auto message = code ? reader.read() : std::nullopt;
  auto details = message ? reader.read() : std::nullopt;
  if (!details || !code->is<std::string>() || !(message->isNull() || message->is<std::string>())) {
    return response;
  }
  // Some senders add a stack trace (a string or null) after the details.
  if (!reader.atEnd()) {
    auto trace = reader.read();
    if (!trace || !(trace->isNull() || trace->is<std::string>()) || !reader.atEnd()) return response;
  }
  response.kind = MethodResponse::Kind::Error;
  response.error.code = *code->get<std::string>();
  if (const auto *text = message->get<std::string>()) response.error.message = *text;
  response.error.details = std::move(*details);
  return response;
}

}  // namespace tavu::channel
