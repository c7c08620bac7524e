#pragma once
// Character search over views of SIP text. Header values are short, so a plain scan beats the
// general string search, which the reader would otherwise call for every line and parameter.

#include <QString>
#include <QStringView>

#include <algorithm>
#include <array>

namespace tavu::sipua {

inline qsizetype findChar(QStringView text, char16_t c, qsizetype from = 0) {
  if (from >= text.size()) return -1;
  const char16_t *begin = text.utf16();
  const char16_t *end = begin + text.size();
  const char16_t *hit = std::find(begin + from, end, c);
  return hit == end ? -1 : hit - begin;
}

inline bool hasChar(QStringView text, char16_t c) { return findChar(text, c) >= 0; }

// The one of `common` spelt exactly as `text`, or nullptr. Words that nearly every message
// carries (methods, parameter names, transports) are kept as shared strings: a copy of one
// allocates nothing.
template <size_t N>
const QString *sharedSpelling(QStringView text, const std::array<QString, N> &common) {
  const auto found = std::find(common.cbegin(), common.cend(), text);
  return found != common.cend() ? &*found : nullptr;
}

}  // namespace tavu::sipua
