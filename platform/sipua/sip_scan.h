#pragma once
// Character search over views of SIP text. Header values are short, so a plain scan beats the
// general string search, which the reader would otherwise call for every line and parameter.

#include <QStringView>

#include <algorithm>

namespace tavu::sipua {

inline qsizetype findChar(QStringView text, char16_t c, qsizetype from = 0) {
  if (from >= text.size()) return -1;
  const char16_t *begin = text.utf16();
  const char16_t *end = begin + text.size();
  const char16_t *hit = std::find(begin + from, end, c);
  return hit == end ? -1 : hit - begin;
}

inline bool hasChar(QStringView text, char16_t c) { return findChar(text, c) >= 0; }

}  // namespace tavu::sipua
