/*
 * Checks the registration rows one by one against a fixed table, the program path length test at
 * its edges, and the ProgId comparison for exact, terminated, case-changed, shorter, longer,
 * foreign, empty and null values.
 */
#include "host/core/link_registration.h"

#include <gtest/gtest.h>

using namespace tavu::host;

namespace {

TEST(LinkRegistryRows, TheRowsInTableOrder) {
  const std::string path = "C:\\Program Files\\Tavu\\tavu.exe";
  // The order matters: EXPECT_EQ on two vectors compares them element by element, so a row in
  // another position fails the test.
  const std::vector<RegistryRow> expected = {
      {"Software\\Classes\\Tavu.PhoneLink", "", "Tavu phone link"},
      {"Software\\Classes\\Tavu.PhoneLink", "URL Protocol", ""},
      {"Software\\Classes\\Tavu.PhoneLink\\DefaultIcon", "", "C:\\Program Files\\Tavu\\tavu.exe,0"},
      {"Software\\Classes\\Tavu.PhoneLink\\shell\\open\\command", "", "\"C:\\Program Files\\Tavu\\tavu.exe\" \"%1\""},
      {"Software\\Tavu\\Capabilities", "ApplicationName", "Tavu"},
      {"Software\\Tavu\\Capabilities", "ApplicationDescription", "Calls phone numbers you click with Tavu."},
      {"Software\\Tavu\\Capabilities\\URLAssociations", "tel", "Tavu.PhoneLink"},
      {"Software\\Tavu\\Capabilities\\URLAssociations", "callto", "Tavu.PhoneLink"},
      {"Software\\Tavu\\Capabilities\\URLAssociations", "sip", "Tavu.PhoneLink"},
      {"Software\\RegisteredApplications", "Tavu", "Software\\Tavu\\Capabilities"},
  };
  EXPECT_EQ(LinkRegistryRows(path), expected);
}

TEST(ProgramPathFits, ATruncatedOrFailedPathDoesNotFit) {
  // 30 units is a short path that was read in full.
  EXPECT_TRUE(ProgramPathFits(30, kMaxProgramPath));
  // 259 units is the longest path that fits a 260-unit buffer.
  EXPECT_TRUE(ProgramPathFits(kMaxProgramPath - 1, kMaxProgramPath));
  // A result that fills the whole buffer means the path was cut short.
  EXPECT_FALSE(ProgramPathFits(kMaxProgramPath, kMaxProgramPath));
  // 0 is how the read reports a failure.
  EXPECT_FALSE(ProgramPathFits(0, kMaxProgramPath));
}

struct ProgIdCase {
  const char *name;
  // A u16string can carry an embedded zero, which the with_terminator case needs.
  std::u16string value;
  bool ours;
};

class ProgId : public testing::TestWithParam<ProgIdCase> {};

TEST_P(ProgId, ComparesExactly) {
  const auto &value = GetParam().value;
  EXPECT_EQ(IsTavuProgId(value.data(), value.size()), GetParam().ours);
}

INSTANTIATE_TEST_SUITE_P(Values, ProgId,
                         testing::Values(ProgIdCase{"ours", u"Tavu.PhoneLink", true},
                                         ProgIdCase{"with_terminator", std::u16string(u"Tavu.PhoneLink\0", 15), true},
                                         ProgIdCase{"other_case", u"tavu.phonelink", false},
                                         ProgIdCase{"prefix", u"Tavu.Phone", false},
                                         ProgIdCase{"longer", u"Tavu.PhoneLink2", false},
                                         ProgIdCase{"another_program", u"Another.Dialer", false},
                                         ProgIdCase{"never_chosen", u"", false}),
                         [](const auto &info) { return std::string(info.param.name); });

// A null pointer is refused before its length is looked at.
TEST(ProgId, NullValueIsNotOurs) { EXPECT_FALSE(IsTavuProgId(nullptr, 0)); }

}  // namespace
