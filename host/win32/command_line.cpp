/*
 * Splits the wide process command line by the shell's rules and returns each argument after the
 * program name as UTF-8; a failed split gives no arguments.
 */
#include "host/win32/command_line.h"

#include "host/win32/wide.h"

#include <windows.h>

#include <shellapi.h>

namespace tavu::host {

std::vector<std::string> CommandLineUtf8() {
  int count = 0;
  wchar_t **arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!arguments) return {};
  std::vector<std::string> result;
  for (int i = 1; i < count; ++i) result.push_back(WideToUtf8(arguments[i]));
  LocalFree(arguments);
  return result;
}

}  // namespace tavu::host
