/*
 * Lists the registry rows that register this program for phone links. It also checks the length of
 * the program path and compares the tel choice read back from the registry with kProgId.
 */
#include "host/core/link_registration.h"

#include "host/core/link_arguments.h"

namespace tavu::host {

std::vector<RegistryRow> LinkRegistryRows(const std::string &programPath) {
  const std::string progIdKey = "Software\\Classes\\" + std::string(kProgId);
  const std::string capabilities = "Software\\Tavu\\Capabilities";
  // The command puts quotes around the program path and around %1, so a path with spaces and the
  // clicked link each stay one argument.
  std::vector<RegistryRow> rows = {
      {progIdKey, "", "Tavu phone link"},
      {progIdKey, "URL Protocol", ""},
      {progIdKey + "\\DefaultIcon", "", programPath + ",0"},
      {progIdKey + "\\shell\\open\\command", "", "\"" + programPath + "\" \"%1\""},
      {capabilities, "ApplicationName", "Tavu"},
      {capabilities, "ApplicationDescription", "Calls phone numbers you click with Tavu."},
  };
  // There is one association per scheme, in kLinkSchemes order, and each points to kProgId.
  for (std::string_view scheme : kLinkSchemes) {
    rows.push_back({capabilities + "\\URLAssociations", std::string(scheme), std::string(kProgId)});
  }
  // This row is added last and names the Capabilities key written above it.
  rows.push_back({"Software\\RegisteredApplications", "Tavu", capabilities});
  return rows;
}

bool ProgramPathFits(size_t reportedLength, size_t bufferLength) {
  // With a 260-unit buffer, 259 fits, while 260 means the path was cut short and 0 means the call
  // failed.
  return reportedLength > 0 && reportedLength < bufferLength;
}

bool IsTavuProgId(const char16_t *value, size_t length) {
  if (!value) return false;
  // A value stored with its terminator reads back one unit longer.
  while (length > 0 && value[length - 1] == 0) --length;
  if (length != kProgId.size()) return false;
  for (size_t i = 0; i < length; ++i) {
    // Each char of kProgId is widened to one UTF-16 unit, and the comparison keeps case, so
    // "tavu.phonelink" is refused.
    if (value[i] != char16_t(kProgId[i])) return false;
  }
  return true;
}

}  // namespace tavu::host
