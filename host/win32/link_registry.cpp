/*
 * Writes the link handler's registry rows under the current user, reads whether tel links are set
 * to this program's ProgId, and opens the system's default-apps page.
 */
#include "host/win32/link_registry.h"

#include "host/core/link_registration.h"
#include "host/win32/wide.h"

#include <windows.h>

#include <shellapi.h>

namespace tavu::host {

void RegisterLinkProtocols() {
  wchar_t path[kMaxProgramPath];
  const DWORD length = GetModuleFileNameW(nullptr, path, DWORD(kMaxProgramPath));
  // A path that filled the buffer was cut off; a command pointing elsewhere must never be written.
  if (!ProgramPathFits(length, kMaxProgramPath)) return;
  for (const RegistryRow &row : LinkRegistryRows(WideToUtf8(path))) {
    const std::wstring key = Utf8ToWideString(row.key);
    const std::wstring name = Utf8ToWideString(row.name);
    const std::wstring data = Utf8ToWideString(row.data);
    // An empty row name writes the key's default value; the byte count includes the terminating
    // null.
    RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), name.empty() ? nullptr : name.c_str(), REG_SZ, data.c_str(),
                    DWORD((data.size() + 1) * sizeof(wchar_t)));
  }
}

bool IsDefaultTelHandler() {
  wchar_t value[kProgIdBufferLength] = {};
  // size starts as the buffer size in bytes and comes back as the bytes written, including the
  // null, so it is divided into characters below.
  DWORD size = sizeof value;
  const std::wstring key = Utf8ToWideString(std::string(kTelUserChoiceKey));
  if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), L"ProgId", RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS) {
    return false;
  }
  return IsTavuProgId(reinterpret_cast<const char16_t *>(value), size / sizeof(wchar_t));
}

void OpenDefaultAppsPage() {
  const std::wstring page = Utf8ToWideString(std::string(kDefaultAppsPage));
  ShellExecuteW(nullptr, L"open", page.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace tavu::host
