/*
 * Encodes EncodableValue into the standard binary form and reads it back. encodeValue visits the
 * variant and writes a type byte, then a size, any padding and the raw payload bytes. ValueReader
 * walks a buffer with a position, and every read passes through take, its single bounds check.
 * Lists and maps recurse with a depth count, and their counts are checked against the bytes left
 * before anything is allocated. decodeMessage accepts a buffer only when it holds exactly one
 * value.
 */
#include "platform/channel/standard_codec.h"

#include <cstring>
#include <type_traits>

namespace tavu::channel {
namespace {

// Type bytes on the wire; 5 has no entry, so the reader rejects it along with any other unknown
// byte.
enum Type : uint8_t {
  kNull = 0,
  kTrue = 1,
  kFalse = 2,
  kInt32 = 3,
  kInt64 = 4,
  kFloat64 = 6,
  kString = 7,
  kUint8List = 8,
  kInt32List = 9,
  kInt64List = 10,
  kFloat64List = 11,
  kList = 12,
  kMap = 13,
  kFloat32List = 14,
};

// Deeper nesting than any real message needs; it keeps a hostile message from exhausting the stack.
constexpr int kMaxDepth = 64;

// Used for both size prefixes and payloads, with no byte-order conversion.
template <typename T>
void putRaw(Bytes &out, T value) {
  uint8_t bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));  // the codec is little-endian, as every target is
  out.insert(out.end(), bytes, bytes + sizeof(T));
}

// Sizes below 254 fit in the one byte; for example, 300 gives 254 then 0x2C 0x01, and 70000 gives
// 255 then four bytes.
void putSize(Bytes &out, size_t size) {
  if (size < 254) {
    out.push_back(uint8_t(size));
  } else if (size <= 0xffff) {
    out.push_back(254);
    putRaw(out, uint16_t(size));
  } else {
    out.push_back(255);
    putRaw(out, uint32_t(size));
  }
}

void putAlignment(Bytes &out, size_t alignment) {
  while (out.size() % alignment != 0) out.push_back(0);
}

template <typename T>
void putArray(Bytes &out, Type type, const std::vector<T> &values) {
  out.push_back(type);
  putSize(out, values.size());
  // Byte arrays need no padding; the others pad after the count. For example, an int32 list
  // written at the start of a message has a type byte and a count byte, then 2 zeros to reach
  // offset 4.
  putAlignment(out, sizeof(T) == 1 ? 1 : sizeof(T));
  for (const T &v : values) putRaw(out, v);
}

}  // namespace

void encodeValue(const EncodableValue &value, Bytes &out) {
  std::visit(
      [&out](const auto &v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          out.push_back(kNull);
        } else if constexpr (std::is_same_v<T, bool>) {
          out.push_back(v ? kTrue : kFalse);
        } else if constexpr (std::is_same_v<T, int32_t>) {
          out.push_back(kInt32);
          putRaw(out, v);
        } else if constexpr (std::is_same_v<T, int64_t>) {
          out.push_back(kInt64);
          putRaw(out, v);
        } else if constexpr (std::is_same_v<T, double>) {
          out.push_back(kFloat64);
          // Alignment counts from the start of `out`; inside a success envelope, for example, the
          // flag and the type byte put the length at 2, so 6 zeros follow and the double starts at
          // offset 8.
          putAlignment(out, 8);
          putRaw(out, v);
        } else if constexpr (std::is_same_v<T, std::string>) {
          out.push_back(kString);
          putSize(out, v.size());
          out.insert(out.end(), v.begin(), v.end());
        } else if constexpr (std::is_same_v<T, std::vector<uint8_t>>) {
          putArray(out, kUint8List, v);
        } else if constexpr (std::is_same_v<T, std::vector<int32_t>>) {
          putArray(out, kInt32List, v);
        } else if constexpr (std::is_same_v<T, std::vector<int64_t>>) {
          putArray(out, kInt64List, v);
        } else if constexpr (std::is_same_v<T, std::vector<double>>) {
          putArray(out, kFloat64List, v);
        } else if constexpr (std::is_same_v<T, std::vector<float>>) {
          putArray(out, kFloat32List, v);
        } else if constexpr (std::is_same_v<T, EncodableList>) {
          out.push_back(kList);
          putSize(out, v.size());
          for (const auto &item : v) encodeValue(item, out);
        } else if constexpr (std::is_same_v<T, EncodableMap>) {
          out.push_back(kMap);
          putSize(out, v.size());
          // Pairs are written in their stored order, key then value, which is the order the reader
          // rebuilds.
          for (const auto &[key, item] : v) {
            encodeValue(key, out);
            encodeValue(item, out);
          }
        }
      },
      static_cast<const EncodableVariant &>(value));
}

// Comparing count with the bytes remaining, rather than adding it to position_, means a huge count
// cannot overflow; the position moves only on success.
bool ValueReader::take(void *out, size_t count) {
  if (count > size_ - position_) return false;
  if (count) std::memcpy(out, data_ + position_, count);
  position_ += count;
  return true;
}

bool ValueReader::readByte(uint8_t &byte) { return take(&byte, 1); }

bool ValueReader::readSize(uint32_t &size) {
  uint8_t first = 0;
  if (!readByte(first)) return false;
  if (first < 254) {
    size = first;
    return true;
  }
  if (first == 254) {
    uint16_t value = 0;
    if (!take(&value, sizeof value)) return false;
    size = value;
    return true;
  }
  // Only the 255 prefix is left here: the 32-bit count is read straight into size.
  return take(&size, sizeof size);
}

bool ValueReader::align(size_t alignment) {
  // Padding up to the next multiple of the alignment, taken from the absolute position as the
  // writer does; for example, position 2 with alignment 8 needs 6, and position 8 needs 0.
  const size_t padding = (alignment - position_ % alignment) % alignment;
  if (padding > size_ - position_) return false;
  position_ += padding;
  return true;
}

template <typename T>
std::optional<EncodableValue> ValueReader::readArray(size_t alignment) {
  uint32_t count = 0;
  if (!readSize(count) || !align(alignment)) return std::nullopt;
  // Checked before allocating, so a forged count cannot ask for gigabytes.
  if (count > (size_ - position_) / sizeof(T)) return std::nullopt;
  std::vector<T> values(count);
  if (!take(values.data(), size_t(count) * sizeof(T))) return std::nullopt;
  return EncodableValue(std::move(values));
}

std::optional<EncodableValue> ValueReader::read() { return readAt(0); }

// Each list or map element is read one level deeper, so a value nested inside more than 64
// containers is refused instead of recursing further.
std::optional<EncodableValue> ValueReader::readAt(int depth) {
  if (depth > kMaxDepth) return std::nullopt;
  uint8_t type = 0;
  if (!readByte(type)) return std::nullopt;
  switch (type) {
    case kNull:
      return EncodableValue();
    case kTrue:
      return EncodableValue(true);
    case kFalse:
      return EncodableValue(false);
    case kInt32: {
      int32_t v = 0;
      if (!take(&v, sizeof v)) return std::nullopt;
      return EncodableValue(v);
    }
    case kInt64: {
      int64_t v = 0;
      if (!take(&v, sizeof v)) return std::nullopt;
      return EncodableValue(v);
    }
    case kFloat64: {
      double v = 0;
      if (!align(8) || !take(&v, sizeof v)) return std::nullopt;
      return EncodableValue(v);
    }
    case kString: {
      uint32_t count = 0;
      // The length is checked against the bytes left before the string is built; the bytes are
      // copied as they are, with no UTF-8 check.
      if (!readSize(count) || count > size_ - position_) return std::nullopt;
      std::string text(reinterpret_cast<const char *>(data_ + position_), count);
      position_ += count;
      return EncodableValue(std::move(text));
    }
    case kUint8List:
      return readArray<uint8_t>(1);
    case kInt32List:
      return readArray<int32_t>(4);
    case kInt64List:
      return readArray<int64_t>(8);
    case kFloat64List:
      return readArray<double>(8);
    case kFloat32List:
      return readArray<float>(4);
    case kList: {
      uint32_t count = 0;
      // Every element takes at least one byte, which bounds what a forged count can reserve.
      if (!readSize(count) || count > size_ - position_) return std::nullopt;
      EncodableList list;
      list.reserve(count);
      for (uint32_t i = 0; i < count; ++i) {
        auto item = readAt(depth + 1);
        if (!item) return std::nullopt;
        list.push_back(std::move(*item));
      }
      return EncodableValue(std::move(list));
    }
    case kMap: {
      uint32_t count = 0;
      // Each pair takes at least two bytes, so for example 10 bytes left allow at most 5 pairs.
      if (!readSize(count) || count > (size_ - position_) / 2) return std::nullopt;
      EncodableMap map;
      map.reserve(count);
      for (uint32_t i = 0; i < count; ++i) {
        auto key = readAt(depth + 1);
        if (!key) return std::nullopt;
        auto item = readAt(depth + 1);
        if (!item) return std::nullopt;
        // Duplicate keys are kept as separate pairs, in wire order.
        map.emplace_back(std::move(*key), std::move(*item));
      }
      return EncodableValue(std::move(map));
    }
    // An unknown type byte fails the whole read.
    default:
      return std::nullopt;
  }
}

// Refuses null or empty input, and any bytes left after the one value.
std::optional<EncodableValue> decodeMessage(const uint8_t *data, size_t size) {
  if (!data || size == 0) return std::nullopt;
  ValueReader reader(data, size);
  auto value = reader.read();
  if (!value || !reader.atEnd()) return std::nullopt;
  return value;
}

Bytes encodeMessage(const EncodableValue &value) {
  Bytes out;
  encodeValue(value, out);
  return out;
}

}  // namespace tavu::channel
