/*
 * Covers scheme recognition, picking the first link, the length bound on links and DPI scaling.
 * Each case feeds a fixed input and compares the result with the value worked out by hand.
 */
#include "host/core/dpi_scale.h"
#include "host/core/link_arguments.h"

#include <gtest/gtest.h>

using namespace tavu::host;

namespace {

struct LinkCase {
  const char *text;
  bool isLink;
};

class LinkArgument : public testing::TestWithParam<LinkCase> {};

TEST_P(LinkArgument, RecognisesTheSchemesIgnoringCase) {
  EXPECT_EQ(IsLinkArgument(GetParam().text), GetParam().isLink) << GetParam().text;
}

// "CallTo:" shows that a link may be empty after its colon. "sips:" and "telephone:" fail because
// the character after the scheme is not a colon, and "--tel:1" fails because the scheme must start
// the text.
INSTANTIATE_TEST_SUITE_P(Texts, LinkArgument,
                         testing::Values(LinkCase{"tel:+98912", true}, LinkCase{"TEL:+98912", true},
                                         LinkCase{"SiP:100@pbx", true}, LinkCase{"callto:bob", true},
                                         LinkCase{"CallTo:", true}, LinkCase{"telephone:123", false},
                                         LinkCase{"sips:100", false}, LinkCase{"mailto:a@b.c", false},
                                         LinkCase{"tel", false}, LinkCase{"tel+98912", false},
                                         LinkCase{"", false}, LinkCase{"--tel:1", false}));

TEST(FindLinkArgument, TakesTheFirstLinkUnchanged) {
  // The argument is returned as given, keeping its case and spaces, and the later "sip:2" is
  // ignored.
  EXPECT_EQ(FindLinkArgument({"--verbose", "Tel:+1 (555)", "sip:2"}), "Tel:+1 (555)");
  EXPECT_EQ(FindLinkArgument({"--verbose", "telephone:1"}), "");
  EXPECT_EQ(FindLinkArgument({}), "");
}

TEST(LinkTooLong, NoNumberOrAddressIsLongerThanTheBound) {
  EXPECT_FALSE(LinkTooLong(""));
  // "sip:" plus 2044 letters makes exactly 2048 bytes, which is at the bound and is allowed.
  EXPECT_FALSE(LinkTooLong("sip:" + std::string(kMaxLinkBytes - 4, 'a')));
  // One byte more, 2049 bytes, is over the bound.
  EXPECT_TRUE(LinkTooLong("sip:" + std::string(kMaxLinkBytes - 3, 'a')));
  EXPECT_TRUE(LinkTooLong("tel:" + std::string(10000, '1')));
}

TEST(DpiScale, ScalesOriginAndSizeTruncated) {
  // 144 / 96 gives a factor of 1.5.
  const double factor = ScaleFactorForDpi(144);
  EXPECT_EQ(Scale(10, factor), 15);
  EXPECT_EQ(Scale(1280, factor), 1920);
  EXPECT_EQ(Scale(720, factor), 1080);
  // 120 DPI (125 %): 10 * 1.25 = 12.5 becomes 12.
  EXPECT_EQ(Scale(10, ScaleFactorForDpi(120)), 12);
  // 96 DPI gives a factor of 1.0, so sizes are left unchanged.
  EXPECT_EQ(Scale(1280, ScaleFactorForDpi(96)), 1280);
}

}  // namespace
