#pragma once
// Conversions between the UTF-16 text of the operating system and the UTF-8 text the host and
// the app exchange, strict about invalid input.

#include <string>
#include <string_view>

namespace tavu::host {

// At most this many UTF-16 units are read from a zero-terminated input.
inline constexpr size_t kMaxWideLength = 32767;

// A zero-terminated UTF-16 text as UTF-8. A null input, an unpaired surrogate or an empty text
// give the empty string.
std::string WideToUtf8(const char16_t *text);
// The same for a counted text (no terminator needed).
std::string WideToUtf8(std::u16string_view text);

// UTF-8 as UTF-16; an invalid input gives the empty string.
std::u16string Utf8ToWide(std::string_view text);

// True when `text` is well-formed UTF-8 (no overlong forms, no surrogates, at most U+10FFFF).
bool IsValidUtf8(std::string_view text);

}  // namespace tavu::host
