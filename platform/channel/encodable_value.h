#pragma once
// The values the standard method codec carries: null, bool, 32- and 64-bit integers, doubles,
// UTF-8 strings, byte / int32 / int64 / float64 arrays, lists, maps of values and float32 arrays.

#include <cstdint>
#include <utility>
#include <string>
#include <variant>
#include <vector>

namespace tavu::channel {

class EncodableValue;
using EncodableList = std::vector<EncodableValue>;
// Pairs in the order they travel: the codec allows any value as a key, and keeping the wire order
// needs no ordering of values (a NaN key could not be ordered).
using EncodableMap = std::vector<std::pair<EncodableValue, EncodableValue>>;

using EncodableVariant = std::variant<std::monostate, bool, int32_t, int64_t, double, std::string,
                                      std::vector<uint8_t>, std::vector<int32_t>, std::vector<int64_t>,
                                      std::vector<double>, EncodableList, EncodableMap, std::vector<float>>;

class EncodableValue : public EncodableVariant {
 public:
  using EncodableVariant::EncodableVariant;
  using EncodableVariant::operator=;
  EncodableValue() = default;
  // A string literal is a string, not a bool.
  EncodableValue(const char *text) : EncodableVariant(std::string(text)) {}

  bool isNull() const { return std::holds_alternative<std::monostate>(*this); }
  template <typename T>
  bool is() const { return std::holds_alternative<T>(*this); }
  template <typename T>
  const T *get() const { return std::get_if<T>(this); }
};

}  // namespace tavu::channel
