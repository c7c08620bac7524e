/*
 * Checks the UTF-16 and UTF-8 conversions and the hand-over record parser against fixed inputs:
 * round trips with text beyond ASCII and with surrogate pairs, refusal of malformed text in either
 * direction, the cap on how far a zero-terminated input is read, and a table of records that
 * LinkFromHandOver must accept or refuse. The parameterised suites name each case by its name
 * field, so a failing run points at the input.
 */
#include "host/core/hand_over.h"
#include "host/core/utf8.h"

#include <gtest/gtest.h>

using namespace tavu::host;

namespace {

TEST(WideToUtf8, ConvertsNonAsciiAndPairs) {
  EXPECT_EQ(WideToUtf8(u"tel:+98\u06f9\u06f1\u06f2"), "tel:+98\xdb\xb9\xdb\xb1\xdb\xb2");
  EXPECT_EQ(WideToUtf8(u"\U0001F4DE"), "\xf0\x9f\x93\x9e");
  EXPECT_EQ(Utf8ToWide("tel:\xdb\xb9\xf0\x9f\x93\x9e"), u"tel:\u06f9\U0001F4DE");
}

TEST(WideToUtf8, InvalidOrMissingInputGivesEmpty) {
  // A high surrogate followed by an ordinary unit, and a low surrogate with nothing before it:
  // each must make the whole conversion fail rather than drop the bad unit.
  const char16_t lone[] = {u'a', 0xd800, u'b', 0};
  const char16_t trailing[] = {u'a', 0xdc00, 0};
  EXPECT_EQ(WideToUtf8(static_cast<const char16_t *>(nullptr)), "");
  EXPECT_EQ(WideToUtf8(lone), "");
  EXPECT_EQ(WideToUtf8(trailing), "");
  EXPECT_EQ(WideToUtf8(u""), "");
}

TEST(WideToUtf8, ReadsAtMostTheMaximumLength) {
  // Each 'a' is one UTF-8 byte, so the output length equals the number of units read, which is
  // capped at kMaxWideLength.
  std::u16string longText(40000, u'a');  // the terminator lies beyond the limit
  EXPECT_EQ(WideToUtf8(longText.c_str()).size(), kMaxWideLength);
}

struct Utf8Case {
  const char *name;
  std::string bytes;
  bool valid;
};

class Utf8Validity : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Validity, Checks) {
  EXPECT_EQ(IsValidUtf8(GetParam().bytes), GetParam().valid);
  // Conversion must fail exactly when validation does, except that an empty valid input also
  // converts to an empty result, so emptiness alone cannot tell the two apart.
  EXPECT_EQ(Utf8ToWide(GetParam().bytes).empty(), !GetParam().valid || GetParam().bytes.empty());
}

INSTANTIATE_TEST_SUITE_P(Bytes, Utf8Validity,
                         testing::Values(Utf8Case{"ascii", "tel:1", true}, Utf8Case{"persian", "\xd8\xaa", true},
                                         Utf8Case{"four_bytes", "\xf0\x9f\x93\x9e", true},
                                         Utf8Case{"overlong", "\xc0\x80", false},
                                         Utf8Case{"surrogate", "\xed\xa0\x80", false},
                                         Utf8Case{"above_max", "\xf4\x90\x80\x80", false},
                                         Utf8Case{"truncated", "\xe2\x82", false},
                                         Utf8Case{"stray_continuation", "a\x80", false}),
                         [](const auto &info) { return std::string(info.param.name); });

struct HandOverCase {
  const char *name;
  uint64_t tag;
  std::string data;  // as sent, terminator included
  bool accepted;
};

class HandOverRecord : public testing::TestWithParam<HandOverCase> {};

TEST_P(HandOverRecord, IsCheckedStrictly) {
  const auto &c = GetParam();
  auto link = LinkFromHandOver(c.tag, c.data.data(), c.data.size());
  EXPECT_EQ(link.has_value(), c.accepted);
  if (link) {
    // An accepted record yields its text without the trailing zero byte.
    EXPECT_EQ(*link, c.data.substr(0, c.data.size() - 1));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Records, HandOverRecord,
    testing::Values(HandOverCase{"link", kHandOverTag, std::string("tel:+98912\0", 11), true},
                    HandOverCase{"non_ascii", kHandOverTag, std::string("tel:\xdb\xb9\xdb\xb1\0", 9), true},
                    HandOverCase{"other_tag", 0x55564154, std::string("tel:1\0", 6), false},
                    HandOverCase{"size_zero", kHandOverTag, std::string(), false},
                    HandOverCase{"no_terminator", kHandOverTag, std::string("tel:1"), false},
                    HandOverCase{"zero_inside", kHandOverTag, std::string("tel:1\0x\0", 8), false},
                    HandOverCase{"not_utf8", kHandOverTag, std::string("tel:\xff\0", 6), false},
                    HandOverCase{"longest", kHandOverTag, std::string(kMaxLinkBytes, 'a') + '\0', true},
                    HandOverCase{"too_long", kHandOverTag, std::string(kMaxLinkBytes + 1, 'a') + '\0', false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(HandOverRecord, NoDataIsNotAHandOver) {
  // A null pointer is refused even with a size that claims data.
  EXPECT_FALSE(LinkFromHandOver(kHandOverTag, nullptr, 6));
  const auto data = HandOverData("sip:100");
  // The seven characters plus the terminator make eight bytes, the last of them zero.
  EXPECT_EQ(data.size(), 8u);
  EXPECT_EQ(data.back(), 0);
  EXPECT_EQ(LinkFromHandOver(kHandOverTag, data.data(), data.size()), "sip:100");
}

}  // namespace
