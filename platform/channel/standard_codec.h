#pragma once
// The standard message codec: one type byte per value, sizes as one byte below 254, else 254 and
// a 16-bit or 255 and a 32-bit little-endian count; 8-byte values and int/float arrays are
// aligned to their element size relative to the start of the message.

#include "platform/channel/encodable_value.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace tavu::channel {

using Bytes = std::vector<uint8_t>;

// Appends one value to `out`.
void encodeValue(const EncodableValue &value, Bytes &out);

// Reads values from a message, failing (never crashing) on anything malformed.
class ValueReader {
 public:
  ValueReader(const uint8_t *data, size_t size) : data_(data), size_(size) {}
  // The next value, or nothing when the message is malformed or ends early.
  std::optional<EncodableValue> read();
  bool atEnd() const { return position_ == size_; }
  bool readByte(uint8_t &byte);

 private:
  std::optional<EncodableValue> readAt(int depth);
  bool readSize(uint32_t &size);
  bool align(size_t alignment);
  bool take(void *out, size_t count);
  template <typename T>
  std::optional<EncodableValue> readArray(size_t alignment);

  const uint8_t *data_;
  size_t size_;
  size_t position_ = 0;
};

// A whole message that holds exactly one value.
std::optional<EncodableValue> decodeMessage(const uint8_t *data, size_t size);
Bytes encodeMessage(const EncodableValue &value);

}  // namespace tavu::channel
