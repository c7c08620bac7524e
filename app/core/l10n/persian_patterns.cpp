/*
 * Translates whole English UI texts that contain variable parts into Persian by regular
 * expression. Each source row pairs an anchored ECMAScript-style expression with a list of pieces:
 * literal Persian text, or a copy of a capture group. The rows are compiled once, on first use,
 * through compileEcmaPattern. applyPersianPatterns tries them in table order and builds the result
 * from the first one that matches.
 */
#include "core/l10n/persian_patterns.h"

namespace tavu {
namespace {

// A group of -1 marks a literal piece; any other group number copies that capture.
PatternPiece g(int group) { return PatternPiece{QString(), group}; }
PatternPiece t(const char16_t *text) { return PatternPiece{QString::fromUtf16(text), -1}; }

// The replacement points into the static sources list, which lives as long as the program, so the
// pointer stays valid.
struct CompiledPattern {
  QRegularExpression expression;
  const QList<PatternPiece> *replacement;
};

// Compiled on the first call only; later calls reuse the same list.
const QList<CompiledPattern> &compiledPatterns() {
  static const QList<CompiledPattern> compiled = [] {
    QList<CompiledPattern> list;
    for (const PatternSource &source : persianPatternSources()) {
      list.append({compileEcmaPattern(QString::fromUtf16(source.expression)), &source.replacement});
    }
    return list;
  }();
  return compiled;
}

}  // namespace

// Rows are tried in this order and the first match wins. Example: "3 hr 5 min" matches the
// hour-and-minute row and becomes capture "3", its literal, capture "5", its literal.
const QList<PatternSource> &persianPatternSources() {
  static const QList<PatternSource> sources = {
      {u"^Answered by (.+)$", {t(u"پاسخ داده شد توسط "), g(1)}},
      {u"^Ext\\. (.+)$", {t(u"داخلی "), g(1)}},
      {u"^Alias of (.+)$", {t(u"نام مستعار "), g(1)}},
      {u"^(\\d+) lines$", {g(1), t(u" خط")}},
      {u"^(\\d+) calls$", {g(1), t(u" تماس")}},
      {u"^(\\d+) missed$", {g(1), t(u" از دست رفته")}},
      {u"^(\\d+) hr (\\d+) min$", {g(1), t(u" ساعت و "), g(2), t(u" دقیقه")}},
      {u"^(\\d+) hr$", {g(1), t(u" ساعت")}},
      {u"^(\\d+) min (\\d+) sec$", {g(1), t(u" دقیقه و "), g(2), t(u" ثانیه")}},
      {u"^(\\d+) min$", {g(1), t(u" دقیقه")}},
      {u"^Version (.+) is available$", {t(u"نسخه "), g(1), t(u" آماده است")}},
      {u"^(\\d+) sec$", {g(1), t(u" ثانیه")}},
      {u"^(\\d+) events$", {g(1), t(u" رویداد")}},
      {u"^Call (.+)$", {t(u"تماس با "), g(1)}},
      {u"^Use development account (.+)$", {t(u"استفاده از حساب توسعه "), g(1)}},
      {u"^Not registered \\((.*)\\)$", {t(u"ثبت نشده ("), g(1), t(u")")}},
      {u"^Audio is unavailable \\((.+)\\)\\.$", {t(u"صدا در دسترس نیست ("), g(1), t(u").")}},
      {u"^Tavu returned (.+)\\.$", {t(u"تاوو پاسخ "), g(1), t(u" برگرداند.")}},
      {u"^Could not reach (.+?) \\((.*)\\)\\.$", {t(u"دسترسی به "), g(1), t(u" ممکن نشد ("), g(2), t(u").")}},
      {u"^Unexpected response from (.+)\\.$", {t(u"پاسخ غیرمنتظره از "), g(1), t(u".")}},
      {u"^Could not list audio devices \\((.*)\\)\\.$", {t(u"فهرست دستگاه‌های صوتی خوانده نشد ("), g(1), t(u").")}},
      {u"^Could not switch device \\((.*)\\)\\.$", {t(u"تغییر دستگاه ممکن نشد ("), g(1), t(u").")}},
      {u"^Could not load this recording \\((.*)\\)\\.$", {t(u"این ضبط بارگذاری نشد ("), g(1), t(u").")}},
      {u"^Could not play this clip \\((.*)\\)\\.$", {t(u"این بخش پخش نشد ("), g(1), t(u").")}},
      {u"^Step (\\d+) of (\\d+)$", {t(u"مرحله "), g(1), t(u" از "), g(2)}},
  };
  return sources;
}

// Example: "^Ext\\. (.+)$" becomes "^Ext\\. ([^\\n\\r\\x{2028}\\x{2029}]+)\\z": the escaped dot is
// kept as it is, the bare dot excludes the four line terminators, and $ becomes \z.
QRegularExpression compileEcmaPattern(const QString &expression) {
  // Rewrite the two places where PCRE and ECMAScript differ for these expressions: an unescaped
  // "." outside a character class, and a final "$" (PCRE also matches before a final newline).
  QString pcre;
  pcre.reserve(expression.size() + 16);
  bool inClass = false;
  for (qsizetype i = 0; i < expression.size(); ++i) {
    const QChar c = expression.at(i);
    // An escape is copied together with the character after it, so an escaped dot, dollar or
    // bracket is never rewritten. A lone backslash at the very end falls through and is copied
    // alone.
    if (c == u'\\' && i + 1 < expression.size()) {
      pcre += c;
      pcre += expression.at(++i);
      continue;
    }
    // Inside a character class, every character is copied unchanged until the closing bracket.
    if (inClass) {
      if (c == u']') inClass = false;
      pcre += c;
    } else if (c == u'[') {
      inClass = true;
      pcre += c;
    } else if (c == u'.') {
      pcre += QStringLiteral("[^\\n\\r\\x{2028}\\x{2029}]");
    } else if (c == u'$') {
      pcre += QStringLiteral("\\z");
    } else {
      pcre += c;
    }
  }
  QRegularExpression compiled(pcre);
  // Q_ASSERT_X is compiled out when QT_NO_DEBUG is defined, so release builds return the
  // expression as it is.
  Q_ASSERT_X(compiled.isValid(), "compileEcmaPattern", qPrintable(compiled.errorString()));
  return compiled;
}

// Returns nullopt when no row matches the whole text. A group that can match nothing, such as
// (.*), adds an empty string, so "Not registered ()" still translates.
std::optional<QString> applyPersianPatterns(const QString &text) {
  for (const CompiledPattern &pattern : compiledPatterns()) {
    const QRegularExpressionMatch match = pattern.expression.match(text);
    if (!match.hasMatch()) continue;
    QString result;
    for (const PatternPiece &piece : *pattern.replacement) {
      result += piece.group < 0 ? piece.text : match.captured(piece.group);
    }
    return result;
  }
  return std::nullopt;
}

}  // namespace tavu
