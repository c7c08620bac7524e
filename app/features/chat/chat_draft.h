#pragma once
// The composer's text: at most kMessageLimit Unicode code points, so a character beyond the Basic
// Multilingual Plane counts once and a text is never cut inside its surrogate pair.

#include <QString>

namespace tavu {

inline constexpr int kMessageLimit = 4000;

// `text` cut to `limit` code points.
QString limitCodePoints(const QString &text, int limit);

// What a key-down in the composer does: Enter (or the keypad's Enter) without Shift and outside
// an input-method composition sends, also with nothing to send, so Enter never breaks the line.
bool sendsOnKey(int key, Qt::KeyboardModifiers modifiers, bool composing);

// Whether a key-down typed elsewhere in the conversation goes into the composer: a printable
// character without Ctrl, Meta or Alt, while the composer does not have the focus.
bool typesIntoComposer(const QString &text, Qt::KeyboardModifiers modifiers, bool composerFocused);

}  // namespace tavu
