// The codec against hand-written messages in the standard wire format, and its refusals.

#include "platform/channel/standard_codec.h"

#include "platform/channel/tests/test_bytes.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

using namespace tavu::channel;

namespace {

// Takes a by value and appends b, so a size header and its payload can be joined inline inside a
// table entry.
Bytes concat(Bytes a, const Bytes &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct WireCase {
  const char *name;
  EncodableValue value;
  Bytes wire;
};

// Each row is checked in both directions by the suite below. The two long strings sit at the size
// boundaries: 254 does not fit the one-byte form, so it is written as the marker 254 plus a
// two-byte little-endian count (254, 0), and 65536, the first count above 65535, as the marker 255
// plus four bytes (0, 0, 1, 0).
std::vector<WireCase> wireCases() {
  const std::string longText(254, 'x');
  const std::string hugeText(65536, 'y');
  return {
      {"null", EncodableValue(), bytesOf({0})},
      {"true", true, bytesOf({1})},
      {"false", false, bytesOf({2})},
      {"int32", int32_t(-2), bytesOf({3, 0xfe, 0xff, 0xff, 0xff})},
      {"int64", int64_t(1) << 32, bytesOf({4, 0, 0, 0, 0, 1, 0, 0, 0})},
      {"double aligned to 8", 1.0, bytesOf({6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xf0, 0x3f})},
      {"string", "hi", bytesOf({7, 2, 'h', 'i'})},
      {"utf8 string counts bytes", "\xd8\xaa", bytesOf({7, 2, 0xd8, 0xaa})},
      {"size 254 takes two more bytes", longText, concat(bytesOf({7, 254, 254, 0}), Bytes(longText.begin(), longText.end()))},
      {"size above 65535 takes four more bytes", hugeText,
       concat(bytesOf({7, 255, 0, 0, 1, 0}), Bytes(hugeText.begin(), hugeText.end()))},
      {"byte array", std::vector<uint8_t>{1, 2}, bytesOf({8, 2, 1, 2})},
      {"int32 array aligned to 4", std::vector<int32_t>{1}, bytesOf({9, 1, 0, 0, 1, 0, 0, 0})},
      {"int64 array aligned to 8", std::vector<int64_t>{-1},
       bytesOf({10, 1, 0, 0, 0, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff})},
      {"float64 array aligned to 8", std::vector<double>{1.0},
       bytesOf({11, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xf0, 0x3f})},
      {"float32 array aligned to 4", std::vector<float>{1.0f}, bytesOf({14, 1, 0, 0, 0, 0, 0x80, 0x3f})},
      {"list", EncodableList{EncodableValue(), "a"}, bytesOf({12, 2, 0, 7, 1, 'a'})},
      {"alignment counts from the message start", EncodableList{true, 1.0},
       bytesOf({12, 2, 1, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xf0, 0x3f})},
      {"map keeps the wire order", EncodableMap{{"b", int32_t(1)}, {"a", EncodableValue()}},
       bytesOf({13, 2, 7, 1, 'b', 3, 1, 0, 0, 0, 7, 1, 'a', 0})},
      {"empty list", EncodableList{}, bytesOf({12, 0})},
  };
}

// Parameterised over wireCases(); each row is one value and the exact bytes it must produce.
class WireFormat : public testing::TestWithParam<WireCase> {};

// Encoding must give exactly the listed bytes and decoding them must give back an equal value, so
// each row fixes both directions. In the alignment row the list tag, count and true fill offsets 0
// to 2, the double's tag sits at 3, four zero bytes pad to offset 8 and the eight value bytes
// follow, 16 bytes in all, which holds only when padding is counted from the message start.
TEST_P(WireFormat, EncodesAndDecodes) {
  const WireCase &c = GetParam();
  EXPECT_EQ(encodeMessage(c.value), c.wire);
  auto decoded = decodeMessage(c.wire.data(), c.wire.size());
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(*decoded, c.value);
}

// Test names come from each case's name; characters other than letters and digits become
// underscores, and the cast to uint8_t keeps isalnum from receiving a negative char.
INSTANTIATE_TEST_SUITE_P(Values, WireFormat, testing::ValuesIn(wireCases()),
                         [](const auto &info) {
                           std::string name;
                           for (const char *p = info.param.name; *p; ++p) name += std::isalnum(uint8_t(*p)) ? *p : '_';
                           return name;
                         });

TEST(WireFormat, AcceptsALongSizeFormForASmallCount) {
  // Other encoders may write the two-byte form for a count below 254.
  const Bytes wire = bytesOf({7, 254, 1, 0, 'z'});
  auto decoded = decodeMessage(wire.data(), wire.size());
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(*decoded, EncodableValue("z"));
}

struct BadCase {
  const char *name;
  Bytes wire;
};

class Refusal : public testing::TestWithParam<BadCase> {};

// Each malformed message must decode to an empty optional rather than to a value or a crash.
TEST_P(Refusal, FailsWithoutCrashing) {
  const BadCase &c = GetParam();
  EXPECT_FALSE(decodeMessage(c.wire.data(), c.wire.size()).has_value());
}

// Wraps a final null in depth one-element lists, each a list tag and the count 1: nested(2) is 12,
// 1, 12, 1, 0.
Bytes nested(int depth) {
  Bytes wire;
  for (int i = 0; i < depth; ++i) {
    wire.push_back(12);
    wire.push_back(1);
  }
  wire.push_back(0);
  return wire;
}

// The forged counts claim far more elements than the message holds, and trailing_bytes is a
// complete null followed by one more byte, so a decode must use up the message exactly.
INSTANTIATE_TEST_SUITE_P(Malformed, Refusal,
                         testing::Values(BadCase{"empty", {}}, BadCase{"unknown_type", bytesOf({42})},
                                         BadCase{"truncated_int32", bytesOf({3, 1, 0})},
                                         BadCase{"truncated_double_padding", bytesOf({6, 0, 0})},
                                         BadCase{"string_longer_than_message", bytesOf({7, 5, 'a'})},
                                         BadCase{"forged_huge_array", bytesOf({10, 255, 0xff, 0xff, 0xff, 0x7f})},
                                         BadCase{"forged_huge_list", bytesOf({12, 255, 0xff, 0xff, 0xff, 0xff})},
                                         BadCase{"map_missing_value", bytesOf({13, 1, 0})},
                                         BadCase{"trailing_bytes", bytesOf({0, 0})},
                                         BadCase{"nesting_too_deep", nested(100000)}),
                         [](const auto &info) { return std::string(info.param.name); });

// Together with the refused 100000-level case, this places the nesting limit somewhere between 32
// and 100000 nested lists.
TEST(WireFormat, ReasonableNestingIsAccepted) {
  const Bytes wire = nested(32);
  EXPECT_TRUE(decodeMessage(wire.data(), wire.size()).has_value());
}

}  // namespace
