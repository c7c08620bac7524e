/*
 * Turns English UI texts into Persian and converts digits. translate leaves English alone. For
 * Persian it tries, in order: exact dictionary lookup, lookup of the trimmed text, splitting on "
 * · " and translating each piece, then the patterns; otherwise it returns the text unchanged. tr
 * runs translate and then localizeDigits, reading the current language and digit mode at each
 * call. localizeDigits cuts the text at ECMAScript white space and decides per word, by digit
 * mode, whether to convert its ASCII digits.
 */
#include "core/l10n/translation.h"

#include "core/l10n/persian_dictionary.h"
#include "core/l10n/persian_patterns.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace tavu {
namespace {

constexpr char16_t kPersianZero = 0x06F0;
constexpr char16_t kArabicIndicZero = 0x0660;
const QString kSeparator = QStringLiteral(" \u00B7 ");
// A Persian comma and a blank: a middle dot beside Persian digits reads as a Persian zero.
const QString kPersianJoiner = QStringLiteral("\u060C ");

bool isAsciiDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }
bool isAsciiLetter(QChar c) {
  const char16_t u = c.unicode();
  return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}

int countAsciiDigits(QStringView text) {
  int count = 0;
  for (QChar c : text) count += isAsciiDigit(c) ? 1 : 0;
  return count;
}

std::optional<QString> lookup(const QString &text) {
  const auto &dictionary = persianDictionary();
  const auto it = dictionary.constFind(text);
  if (it == dictionary.constEnd()) return std::nullopt;
  return *it;
}

QString translateToPersian(const QString &text) {
  if (text.isEmpty()) return text;
  if (auto value = lookup(text)) return *value;
  // Only the lookup uses the trimmed text. The split and the patterns see the original text,
  // blanks included.
  const QString trimmed = trimEcmaSpace(text);
  if (trimmed != text) {
    if (auto value = lookup(trimmed)) return *value;
  }
  // Pieces cannot contain the separator, so the recursion ends after one level. "Yesterday ·
  // 09:15" becomes two pieces joined with a Persian comma.
  if (text.contains(kSeparator)) {
    QStringList pieces = text.split(kSeparator);
    for (QString &piece : pieces) piece = translateToPersian(piece);
    return pieces.join(kPersianJoiner);
  }
  // Patterns run only when no dictionary key matched and no separator was found.
  if (auto result = applyPersianPatterns(text)) return *result;
  return text;
}

// A phone number on its own: only white space, "+", "(", ")", "-", "." and digits.
bool looksLikePhoneNumber(QStringView text) {
  for (QChar c : text) {
    if (isAsciiDigit(c) || isEcmaSpace(c)) continue;
    const char16_t u = c.unicode();
    if (u == u'+' || u == u'(' || u == u')' || u == u'-' || u == u'.') continue;
    return false;
  }
  return true;
}

// Both forms are anchored, so the whole word must match. "12:30" and "1403/05/12" match; "123:45"
// does not.
bool isDateOrTime(const QString &word) {
  static const QRegularExpression date(
      QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,4}[/-][0-9]{1,2}[/-][0-9]{1,4}")));
  static const QRegularExpression time(
      QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,2}:[0-9]{2}(:[0-9]{2})?")));
  return date.match(word).hasMatch() || time.match(word).hasMatch();
}

bool hasDottedVersion(const QString &word) {
  // Not anchored: "(1.2.3)" still counts as having a version.
  static const QRegularExpression version(QStringLiteral("[0-9]+\\.[0-9]+\\.[0-9]+"));
  return version.match(word).hasMatch();
}

// Order matters. Date and time words always convert. Otherwise, dates mode stops here; any ASCII
// letter or dotted version keeps the word; prose mode also keeps words with "+" or more than six
// digits.
QString localizeWord(const QString &word, DigitsMode mode) {
  if (countAsciiDigits(word) == 0) return word;
  if (!isDateOrTime(word)) {
    if (mode == DigitsMode::dates) return word;
    if (std::any_of(word.cbegin(), word.cend(), isAsciiLetter) || hasDottedVersion(word)) return word;
    if (mode == DigitsMode::prose && (word.contains(u'+') || countAsciiDigits(word) > 6)) return word;
  }
  return toPersianDigits(word);
}

}  // namespace

// The ECMAScript white space and line terminator set, the one JavaScript's trim removes. U+0085
// and U+180E are outside it.
bool isEcmaSpace(QChar c) {
  switch (c.unicode()) {
    case 0x0009: case 0x000A: case 0x000B: case 0x000C: case 0x000D: case 0x0020:
    case 0x00A0: case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F:
    case 0x3000: case 0xFEFF:
      return true;
    default:
      return c.unicode() >= 0x2000 && c.unicode() <= 0x200A;
  }
}

// Scans inward from both ends. An all-blank text yields an empty string.
QString trimEcmaSpace(const QString &text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && isEcmaSpace(text.at(begin))) ++begin;
  while (end > begin && isEcmaSpace(text.at(end - 1))) --end;
  return text.mid(begin, end - begin);
}

QString translate(const QString &text, AppLanguage language) {
  if (language == AppLanguage::en) return text;
  return translateToPersian(text);
}

QString localizeDigits(const QString &text, AppLanguage language) {
  const DigitsMode mode = currentDigits();
  if (language != AppLanguage::fa || mode == DigitsMode::latin) return text;
  const int digits = countAsciiDigits(text);
  if (digits == 0) return text;
  // Prose mode keeps a whole phone-like text Latin before any word is judged, e.g. "+98 21 1234
  // 5678" with 12 digits.
  if (mode == DigitsMode::prose && digits > 6 && looksLikePhoneNumber(text)) return text;

  // Words between runs of white space; the runs themselves are copied as they are.
  QString out;
  out.reserve(text.size());
  qsizetype i = 0;
  // Alternates word and white-space run. A text starting with white space first produces an empty
  // word, which localizeWord returns as it is. White-space runs are copied verbatim.
  while (true) {
    const qsizetype wordStart = i;
    while (i < text.size() && !isEcmaSpace(text.at(i))) ++i;
    out += localizeWord(text.mid(wordStart, i - wordStart), mode);
    if (i >= text.size()) break;
    const qsizetype spaceStart = i;
    while (i < text.size() && isEcmaSpace(text.at(i))) ++i;
    out += QStringView(text).mid(spaceStart, i - spaceStart);
  }
  return out;
}

// The Persian joiner replaces the middle dot in Persian; English keeps " · ".
QString textJoiner(AppLanguage language) { return language == AppLanguage::fa ? kPersianJoiner : kSeparator; }

QString textJoiner() { return textJoiner(currentLanguage()); }

QString tr(const QString &text) {
  const AppLanguage language = currentLanguage();
  return localizeDigits(translate(text, language), language);
}

QString toPersianDigits(const QString &text) {
  QString out = text;
  for (QChar &c : out) {
    // Offsets from the Persian zero, so '7' becomes U+06F7. Other characters are unchanged.
    if (isAsciiDigit(c)) c = QChar(char16_t(kPersianZero + (c.unicode() - u'0')));
  }
  return out;
}

QString toLatinDigits(const QString &text) {
  QString out = text;
  for (QChar &c : out) {
    const char16_t u = c.unicode();
    // Both Persian and Arabic-Indic digits map back to ASCII by their offset from their own zero.
    if (u >= kPersianZero && u <= kPersianZero + 9) c = QChar(char16_t(u'0' + (u - kPersianZero)));
    else if (u >= kArabicIndicZero && u <= kArabicIndicZero + 9) c = QChar(char16_t(u'0' + (u - kArabicIndicZero)));
  }
  return out;
}

bool keypadPersian() {
  return currentLanguage() == AppLanguage::fa && currentDigits() == DigitsMode::all && !currentKeypadLatin();
}

}  // namespace tavu
