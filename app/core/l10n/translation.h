#pragma once
// Turning an English UI text into the text to show: translation into the UI language and the
// conversion of its digits. Nothing is stored translated; this runs on the way to the screen.
//
// Always call it qualified, `tavu::tr(...)`: inside a QObject member a bare `tr` is Qt's own
// QObject::tr, which knows nothing of this dictionary.

#include "core/l10n/language.h"

#include <QString>

namespace tavu {

// The text to show: localizeDigits(translate(text, currentLanguage()), currentLanguage()).
QString tr(const QString &text);

// The English text in `language`: the dictionary, then the trimmed text, then the pieces between
// " · " (joined again with textJoiner(language)), then the patterns; an unknown text stays
// English. Digits are not touched.
QString translate(const QString &text, AppLanguage language);

// What joins the parts of a shown text: " · " in English; in Persian a Persian comma and a blank,
// since a middle dot beside Persian digits reads as a Persian zero ("· ۱" as "۰۱"). English texts
// keep " · " until they are translated; parts already translated are joined with this.
QString textJoiner(AppLanguage language);
QString textJoiner();  // in currentLanguage()

// The text with its ASCII digits written as Persian digits as far as currentDigits() asks;
// unchanged unless `language` is Persian.
QString localizeDigits(const QString &text, AppLanguage language);

// Every ASCII digit as the Persian digit of the same value (U+06F0..U+06F9).
QString toPersianDigits(const QString &text);
// Every Persian (U+06F0..U+06F9) and Arabic-Indic (U+0660..U+0669) digit as its ASCII digit.
QString toLatinDigits(const QString &text);

// True when the keypad and the dial field show Persian digits: Persian UI, digits everywhere and
// "Latin digits on the keypad" off.
bool keypadPersian();

// White space as ECMAScript regular expressions define it (\s): tab, line breaks, vertical tab,
// form feed, blank, no-break space, the other Unicode space separators, U+2028, U+2029 and U+FEFF.
bool isEcmaSpace(QChar c);
// The text without leading and trailing ECMAScript white space.
QString trimEcmaSpace(const QString &text);

}  // namespace tavu
