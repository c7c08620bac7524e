#pragma once
// What the dial field keeps of what the user types or pastes: Persian and Arabic-Indic digits
// become ASCII digits, then only characters of "[0-9*#+a-zA-Z._@:-]" stay, and of those no more
// than the longest target (kMaxTargetLength).

#include <QString>

namespace tavu {

QString filterDialInput(const QString &text);

// An edit of the field: the text it now holds and where its caret is.
struct DialEdit {
  QString text;
  int caret = 0;
  friend bool operator==(const DialEdit &, const DialEdit &) = default;
};

// The edit filtered, with the caret moved back by every character dropped before it.
DialEdit filterDialEdit(const DialEdit &edit);

}  // namespace tavu
