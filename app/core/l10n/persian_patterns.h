#pragma once
// The rules that translate English texts with a variable part (a count, a name, a cause) into
// Persian. Each rule is a regular expression over the whole text and a replacement made of fixed
// Persian pieces and captured groups; the groups are inserted as they are, untranslated.

#include <QList>
#include <QRegularExpression>
#include <QString>

#include <optional>

namespace tavu {

struct PatternPiece {
  QString text;     // a fixed piece, used when group < 0
  int group = -1;   // the captured group to insert
};

struct PatternSource {
  const char16_t *expression;  // written as an ECMAScript expression, anchored with ^ and $
  QList<PatternPiece> replacement;
};

// The rules in their order (the data); the first one whose expression matches the whole text wins.
const QList<PatternSource> &persianPatternSources();

// The first rule's result for `text`, or nothing when no rule matches. The compiled expressions
// are built at the first call and kept for the run.
std::optional<QString> applyPersianPatterns(const QString &text);

// Compiles an ECMAScript-style expression so that it behaves as it would there: "." matches any
// character but a line terminator (\n, \r, U+2028, U+2029), "$" only the very end, "\d" ASCII only.
QRegularExpression compileEcmaPattern(const QString &expression);

}  // namespace tavu
