#pragma once
// UTF-16 text of the Windows API as the core's UTF-8 text, and back.

#include "host/core/utf8.h"

#include <string>

namespace tavu::host {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows text is UTF-16");

inline std::string WideToUtf8(const wchar_t *text) { return WideToUtf8(reinterpret_cast<const char16_t *>(text)); }

inline std::wstring Utf8ToWideString(const std::string &text) {
  const std::u16string wide = Utf8ToWide(text);
  return std::wstring(wide.begin(), wide.end());
}

}  // namespace tavu::host
