/*
 * Filters dial text by first turning digits into ASCII, then dropping characters that are not kept
 * and shifting the caret.
 */
#include "core/call_ui/dial_input.h"

#include "core/l10n/translation.h"
#include "core/sip/call_target.h"

#include <algorithm>

namespace tavu {
namespace {

bool keeps(QChar c) {
  const char16_t u = c.unicode();
  if ((u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z')) return true;
  return u == u'*' || u == u'#' || u == u'+' || u == u'.' || u == u'_' || u == u'@' || u == u':' || u == u'-';
}

}  // namespace

QString filterDialInput(const QString &text) { return filterDialEdit({text, int(text.size())}).text; }

DialEdit filterDialEdit(const DialEdit &edit) {
  // The digit conversion keeps every character in its place (one UTF-16 unit each way).
  const QString latin = toLatinDigits(edit.text);
  const int caret = std::clamp(edit.caret, 0, int(latin.size()));
  DialEdit out;
  for (int i = 0; i < latin.size() && out.text.size() < kMaxTargetLength; ++i) {
    if (!keeps(latin.at(i))) continue;
    out.text.append(latin.at(i));
    // Only kept characters before the caret move it: "1 2-3" with the caret at 3 becomes "12-3"
    // with the caret at 2. Characters past kMaxTargetLength are cut.
    if (i < caret) ++out.caret;
  }
  return out;
}

}  // namespace tavu
