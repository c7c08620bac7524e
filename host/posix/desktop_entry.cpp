/*
 * Writes and reads the freedesktop files that tie phone links to this program. DesktopEntryText
 * builds the entry, with the program path quoted for the Exec line and one scheme-handler MIME
 * type per link scheme; RegisterLinkProtocols writes it under the data home by way of a temporary
 * file; IsDefaultTelHandler scans mimeapps.list for the tel default. DataHome and ConfigHome
 * choose the folders from the environment.
 */
#include "host/posix/desktop_entry.h"

#include "host/core/link_arguments.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace tavu::host {
namespace {

// An Exec argument in double quotes: the characters the desktop entry format reserves inside
// quotes get a backslash, and the value's own escaping doubles every backslash; "%" is doubled
// so it is not taken for a field code.
std::optional<std::string> quotedExecArgument(const std::string &text) {
  std::string out = "\"";
  for (char c : text) {
    // Control characters cannot be written in the Exec line, so such a path gives nothing at all.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return std::nullopt;
    if (c == '"' || c == '`' || c == '$') {
      // Example: a path /a$b is written as "/a\\$b", the quoting's backslash itself doubled by the
      // value's escaping.
      out += "\\\\";
      out += c;
    } else if (c == '\\') {
      out += "\\\\\\\\";
    } else if (c == '%') {
      out += "%%";
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string homeOr(const char *variable, const char *fallback) {
  const char *value = std::getenv(variable);
  // Only an absolute value is used; an empty or relative one falls back to $HOME plus the
  // fallback.
  if (value && value[0] == '/') return value;
  const char *home = std::getenv("HOME");
  return std::string(home ? home : "") + fallback;
}

std::string trim(const std::string &text) {
  const auto first = text.find_first_not_of(" \t\r");
  // A line of blanks only trims to the empty string.
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

}  // namespace

std::optional<std::string> DesktopEntryText(const std::string &programPath) {
  // An empty or relative path is rejected before any quoting.
  if (programPath.empty() || programPath[0] != '/') return std::nullopt;
  auto exec = quotedExecArgument(programPath);
  if (!exec) return std::nullopt;
  std::string mimeTypes;
  // Each scheme adds an entry such as x-scheme-handler/tel; and the list keeps its trailing
  // semicolon.
  for (auto scheme : kLinkSchemes) mimeTypes += "x-scheme-handler/" + std::string(scheme) + ";";
  // The %u after the quoted path is the field code the launcher replaces with the clicked link,
  // which is why a % in the path itself is doubled.
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Tavu\n"
         "Comment=Calls phone numbers you click with Tavu.\n"
         "Exec=" + *exec + " %u\n"
         "Terminal=false\n"
         "NoDisplay=true\n"
         "MimeType=" + mimeTypes + "\n";
}

std::string DataHome() { return homeOr("XDG_DATA_HOME", "/.local/share"); }
std::string ConfigHome() { return homeOr("XDG_CONFIG_HOME", "/.config"); }

void RegisterLinkProtocols(const std::string &programPath, const std::string &dataHome) {
  const auto text = DesktopEntryText(programPath);
  // A path that cannot be quoted, or an empty data home, writes nothing.
  if (!text || dataHome.empty()) return;
  const std::string applications = dataHome + "/applications";
  std::error_code ignored;
  // A failure here is ignored; it shows up when the file cannot be opened below.
  std::filesystem::create_directories(applications, ignored);
  const std::string target = applications + "/" + kDesktopEntryName;
  // The process id keeps two starts that register at the same moment from writing to one temporary
  // file.
  const std::string temporary = target + ".tmp" + std::to_string(getpid());
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << *text;
    // The stream closes at the end of this block, before the rename; a failed write removes the
    // partial file and leaves any older entry in place.
    if (!out.flush()) {
      std::remove(temporary.c_str());
      return;
    }
  }
  // rename replaces the entry in one step, so a reader sees either the old text or the new one,
  // never a half-written file.
  if (std::rename(temporary.c_str(), target.c_str()) != 0) std::remove(temporary.c_str());
}

bool IsDefaultTelHandler(const std::string &configHome) {
  // A missing or unreadable file yields no lines and so gives false.
  std::ifstream in(configHome + "/mimeapps.list");
  std::string line;
  bool inDefaults = false;
  while (std::getline(in, line)) {
    line = trim(line);
    if (!line.empty() && line[0] == '[') {
      // Each section header switches whether the lines that follow it count.
      inDefaults = line == "[Default Applications]";
      continue;
    }
    if (!inDefaults) continue;
    const auto equals = line.find('=');
    if (equals == std::string::npos || trim(line.substr(0, equals)) != "x-scheme-handler/tel") continue;
    // The first entry of the list is the one that opens tel links.
    std::string first = line.substr(equals + 1);
    first = trim(first.substr(0, first.find(';')));
    // Only the first tel line in the section decides; e.g.
    // "x-scheme-handler/tel=tavu-phone-link.desktop;other.desktop;" gives true, and the same two
    // entries swapped give false.
    return first == kDesktopEntryName;
  }
  return false;
}

}  // namespace tavu::host
