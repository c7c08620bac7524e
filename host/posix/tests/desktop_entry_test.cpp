/*
 * Tests the desktop entry that declares the program as the handler for tel, callto and sip links.
 * It covers the exact text for a plain path, how Exec quotes or refuses awkward paths, writing the
 * file under a data-home folder, and reading the user's default tel handler from mimeapps.list.
 */
#include "host/posix/desktop_entry.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace tavu::host;
namespace fs = std::filesystem;

namespace {

TEST(DesktopEntry, DeclaresTheSchemeHandlers) {
  EXPECT_EQ(DesktopEntryText("/opt/tavu/tavu"),
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Name=Tavu\n"
            "Comment=Calls phone numbers you click with Tavu.\n"
            "Exec=\"/opt/tavu/tavu\" %u\n"
            "Terminal=false\n"
            "NoDisplay=true\n"
            "MimeType=x-scheme-handler/tel;x-scheme-handler/callto;x-scheme-handler/sip;\n");
}

// One quoting case; exec is empty when DesktopEntryText must return nothing for the path.
struct PathCase {
  const char *name;
  std::string path;
  std::optional<std::string> exec;  // the Exec line's argument as written in the file
};

class ExecQuoting : public testing::TestWithParam<PathCase> {};

TEST_P(ExecQuoting, QuotesOrRefuses) {
  const auto text = DesktopEntryText(GetParam().path);
  ASSERT_EQ(text.has_value(), GetParam().exec.has_value());
  if (text) {
    // The expected argument is searched for between the Exec key and the %u field code, so only
    // the quoting of the path itself is compared.
    EXPECT_NE(text->find("\nExec=" + *GetParam().exec + " %u\n"), std::string::npos) << *text;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ExecQuoting,
    testing::Values(PathCase{"blank", "/home/a b/tavu", "\"/home/a b/tavu\""},
                    PathCase{"reserved", "/x/$HOME`\"/tavu", "\"/x/\\\\$HOME\\\\`\\\\\"/tavu\""},
                    PathCase{"backslash", "/x\\y/tavu", "\"/x\\\\\\\\y/tavu\""},
                    PathCase{"percent", "/x%u/tavu", "\"/x%%u/tavu\""},
                    PathCase{"non_ascii", "/home/\xd8\xaa/tavu", "\"/home/\xd8\xaa/tavu\""},
                    PathCase{"newline", "/x\n[Desktop Entry]/tavu", std::nullopt},
                    PathCase{"relative", "tavu", std::nullopt}, PathCase{"empty", "", std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

// A fresh folder made from a mkdtemp pattern, removed with everything in it when the test ends.
struct TempHome {
  fs::path path;
  TempHome() {
    char pattern[] = "/tmp/tavu-entry-test-XXXXXX";
    path = mkdtemp(pattern);
  }
  ~TempHome() { fs::remove_all(path); }
};

TEST(DesktopEntry, IsWrittenUnderTheDataHome) {
  TempHome home;
  const fs::path data = home.path / "local" / "share";  // created as needed
  RegisterLinkProtocols("/opt/tavu/tavu", data.string());
  std::ifstream in(data / "applications" / kDesktopEntryName);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), *DesktopEntryText("/opt/tavu/tavu"));
  // A path that does not fit writes nothing (and leaves the earlier entry).
  RegisterLinkProtocols("/x\n/tavu", data.string());
  // Exactly one file remains in applications, so the refused path neither added nor removed an
  // entry.
  EXPECT_EQ(std::distance(fs::directory_iterator(data / "applications"), fs::directory_iterator()), 1);
}

struct ChoiceCase {
  const char *name;
  std::string mimeapps;  // empty: no file
  bool isDefault;
};

class UserChoice : public testing::TestWithParam<ChoiceCase> {};

TEST_P(UserChoice, ReadsTheDefaultTelHandler) {
  TempHome home;
  // An empty mimeapps string means no file is written at all, which is the never_chosen case.
  if (!GetParam().mimeapps.empty()) std::ofstream(home.path / "mimeapps.list") << GetParam().mimeapps;
  EXPECT_EQ(IsDefaultTelHandler(home.path.string()), GetParam().isDefault);
}

// Only a Default Applications line for x-scheme-handler/tel whose first entry is this program's
// desktop file counts. Added associations, other schemes, or this program listed second do not.
INSTANTIATE_TEST_SUITE_P(
    Files, UserChoice,
    testing::Values(
        ChoiceCase{"ours", "[Default Applications]\nx-scheme-handler/tel=tavu-phone-link.desktop;\n", true},
        ChoiceCase{"ours_first", "[Default Applications]\nx-scheme-handler/tel=tavu-phone-link.desktop;b.desktop\n", true},
        ChoiceCase{"another_program", "[Default Applications]\nx-scheme-handler/tel=other.desktop;\n", false},
        ChoiceCase{"ours_second", "[Default Applications]\nx-scheme-handler/tel=other.desktop;tavu-phone-link.desktop\n",
                   false},
        ChoiceCase{"only_added", "[Added Associations]\nx-scheme-handler/tel=tavu-phone-link.desktop;\n", false},
        ChoiceCase{"only_sip", "[Default Applications]\nx-scheme-handler/sip=tavu-phone-link.desktop;\n", false},
        ChoiceCase{"never_chosen", "", false}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
