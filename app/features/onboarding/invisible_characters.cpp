/*
 * Removes the invisible format characters listed in the header, testing each character with
 * removeIf.
 */
#include "features/onboarding/invisible_characters.h"

namespace tavu {
namespace {

bool invisible(QChar c) {
  const char16_t u = c.unicode();
  return u == 0x061C || (u >= 0x200B && u <= 0x200F) || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069) ||
         u == 0xFEFF;
}

}  // namespace

QString withoutInvisibleCharacters(const QString &text) {
  QString result = text;
  result.removeIf(invisible);
  return result;
}

}  // namespace tavu
