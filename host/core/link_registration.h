#pragma once
// The registration as handler of phone links: the rows written under the current user's
// registry hive, and the test whether the user chose this program for tel links.

#include <string>
#include <string_view>
#include <vector>

namespace tavu::host {

inline constexpr std::string_view kProgId = "Tavu.PhoneLink";
inline constexpr std::string_view kTelUserChoiceKey =
    "Software\\Microsoft\\Windows\\Shell\\Associations\\UrlAssociations\\tel\\UserChoice";
inline constexpr std::string_view kDefaultAppsPage = "ms-settings:defaultapps?registeredAppUser=Tavu";
// The longest program path the registration takes, in UTF-16 units.
inline constexpr size_t kMaxProgramPath = 260;
// The user's choice is read into a buffer of this many UTF-16 units.
inline constexpr size_t kProgIdBufferLength = 256;

// One string value; an empty name is the key's default value.
struct RegistryRow {
  std::string key;
  std::string name;
  std::string data;
  bool operator==(const RegistryRow &) const = default;
};

// The rows for the program at `programPath` (UTF-8), in the order they are written.
std::vector<RegistryRow> LinkRegistryRows(const std::string &programPath);

// Whether a path reported by the system in a buffer of `bufferLength` units fits it: a result of
// 0 is a failure, and a result that fills the buffer is a truncated path, which must never be
// written as a command.
bool ProgramPathFits(size_t reportedLength, size_t bufferLength);

// Whether the "ProgId" read under the tel choice (`length` units, a terminating zero optional)
// names this program: same length, same case.
bool IsTavuProgId(const char16_t *value, size_t length);

}  // namespace tavu::host
