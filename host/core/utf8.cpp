/*
 * Converts between UTF-16 and UTF-8 by way of whole code points. WideToUtf8 joins surrogate pairs
 * into a code point and appendUtf8 writes its bytes, while Utf8ToWide and IsValidUtf8 both step
 * through the bytes with nextCodePoint, which rejects anything malformed. Each conversion stops at
 * the first bad unit or byte and returns an empty result instead of a partial one.
 */
#include "host/core/utf8.h"

#include <optional>

namespace tavu::host {
namespace {

// Writes the shortest encoding for the code point's range; e.g. U+00E9 becomes 0xC3 (0xC0 | 0xE9
// >> 6) and 0xA9 (0x80 | 0xE9 & 0x3F). Callers here pass values up to U+10FFFF only.
void appendUtf8(std::string &out, char32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xc0 | (c >> 6));
    out += char(0x80 | (c & 0x3f));
  } else if (c < 0x10000) {
    out += char(0xe0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3f));
    out += char(0x80 | (c & 0x3f));
  } else {
    out += char(0xf0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3f));
    out += char(0x80 | ((c >> 6) & 0x3f));
    out += char(0x80 | (c & 0x3f));
  }
}

// Decodes one code point at `i`, moving `i` past it; nothing when the bytes are not UTF-8.
std::optional<char32_t> nextCodePoint(std::string_view text, size_t &i) {
  // Bytes are read as unsigned so that values of 0x80 and above compare as intended.
  const auto byte = [&](size_t k) { return uint8_t(text[k]); };
  const uint8_t first = byte(i);
  size_t length = 0;
  char32_t c = 0;
  char32_t minimum = 0;
  if (first < 0x80) {
    ++i;
    return first;
  } else if ((first & 0xe0) == 0xc0) {
    length = 2, c = first & 0x1f, minimum = 0x80;
  } else if ((first & 0xf0) == 0xe0) {
    length = 3, c = first & 0x0f, minimum = 0x800;
  } else if ((first & 0xf8) == 0xf0) {
    length = 4, c = first & 0x07, minimum = 0x10000;
  } else {
    return std::nullopt;
  }
  // Callers keep i below the size, so the subtraction cannot wrap; a sequence cut off by the end
  // of the text is refused.
  if (text.size() - i < length) return std::nullopt;
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xc0) != 0x80) return std::nullopt;
    c = (c << 6) | (byte(i + k) & 0x3f);
  }
  // The minimum for each length catches overlong forms: 0xC0 0x80 decodes to 0, which is below
  // 0x80.
  if (c < minimum || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff)) return std::nullopt;
  i += length;
  return c;
}

}  // namespace

std::string WideToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    // A high surrogate must be followed by a low one; e.g. 0xD83D 0xDE00 gives 0x10000 + (0x3D <<
    // 10) + 0x200 = U+1F600.
    if (c >= 0xd800 && c <= 0xdbff) {
      if (i + 1 >= text.size() || text[i + 1] < 0xdc00 || text[i + 1] > 0xdfff) return {};
      c = 0x10000 + ((c - 0xd800) << 10) + (text[i + 1] - 0xdc00);
      ++i;
    } else if (c >= 0xdc00 && c <= 0xdfff) {
      // A low surrogate with no high one before it.
      return {};
    }
    appendUtf8(out, c);
  }
  return out;
}

std::string WideToUtf8(const char16_t *text) {
  if (!text) return {};
  size_t length = 0;
  while (length < kMaxWideLength && text[length] != 0) ++length;
  return WideToUtf8(std::u16string_view(text, length));
}

std::u16string Utf8ToWide(std::string_view text) {
  std::u16string out;
  size_t i = 0;
  while (i < text.size()) {
    auto c = nextCodePoint(text, i);
    if (!c) return {};
    if (*c >= 0x10000) {
      // A code point above the basic plane is split back into a pair, the inverse of the join in
      // WideToUtf8: U+1F600 gives 0xD83D and 0xDE00.
      out += char16_t(0xd800 + ((*c - 0x10000) >> 10));
      out += char16_t(0xdc00 + ((*c - 0x10000) & 0x3ff));
    } else {
      out += char16_t(*c);
    }
  }
  return out;
}

bool IsValidUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    if (!nextCodePoint(text, i)) return false;
  }
  return true;
}

}  // namespace tavu::host
