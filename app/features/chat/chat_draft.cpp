/*
 * Helpers for the chat composer: a text is cut by code points, and a key-down is judged as either
 * a send or typing that the composer should take.
 */
#include "features/chat/chat_draft.h"

namespace tavu {

QString limitCodePoints(const QString &text, int limit) {
  qsizetype end = 0;
  for (int points = 0; end < text.size() && points < limit; ++points)
    end += text[end].isHighSurrogate() && end + 1 < text.size() && text[end + 1].isLowSurrogate() ? 2 : 1;
  return end < text.size() ? text.left(end) : text;
}

bool sendsOnKey(int key, Qt::KeyboardModifiers modifiers, bool composing) {
  return (key == Qt::Key_Return || key == Qt::Key_Enter) && !(modifiers & Qt::ShiftModifier) && !composing;
}

bool typesIntoComposer(const QString &text, Qt::KeyboardModifiers modifiers, bool composerFocused) {
  if (composerFocused || text.isEmpty()) return false;
  if (modifiers & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier)) return false;
  const char16_t first = text[0].unicode();
  return first > 31 && first != 127;
}

}  // namespace tavu
