// The main of a test program of several QtTest suites: `<program> <suite> [QTest arguments]`.
#include "tests/suites/test_suite.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

// One registered suite: the stem of its source file, and the function that builds its application
// object and runs QTest.
struct Suite {
  std::string name;
  tavu::testing::SuiteMain main;
};

// A function-local static, so suites registering from other files' static initialisers find the
// list built whatever order those files start in.
std::vector<Suite>& suites() {
  static std::vector<Suite> all;
  return all;
}

// "/src/app/core/l10n/tests/translation_test.cpp" -> "translation_test"
std::string stemOf(std::string_view path) {
  if (const auto slash = path.find_last_of("/\\"); slash != std::string_view::npos) path.remove_prefix(slash + 1);
  if (const auto dot = path.rfind('.'); dot != std::string_view::npos) path = path.substr(0, dot);
  return std::string(path);
}

int listSuites(const char* why) {
  std::fprintf(stderr, "%s; this program holds:\n", why);
  for (const Suite& suite : suites()) std::fprintf(stderr, "  %s\n", suite.name.c_str());
  return 2;
}

}  // namespace

bool tavu::testing::registerSuite(const char* sourceFile, SuiteMain main) {
  suites().push_back({stemOf(sourceFile), main});
  return true;
}

int main(int argc, char** argv) {
  if (argc < 2) return listSuites("usage: <program> <suite> [QTest arguments]");
  const std::string_view wanted = argv[1];
  const Suite* found = nullptr;
  for (const Suite& suite : suites()) {
    if (suite.name != wanted) continue;
    // Names must be unique: a second match lists the suites and exits with 2 rather than picking
    // one.
    if (found) return listSuites("two suites share that name");
    found = &suite;
  }
  if (!found) return listSuites(("no suite named " + std::string(wanted)).c_str());
  // The suite sees the program's name followed by its own arguments.
  argv[1] = argv[0];
  return found->main(argc - 1, argv + 1);
}
