/*
 * Holds the process-wide language, digit mode and Latin-keypad flag in one function-local static
 * that setters overwrite and getters read at the moment of use, and maps the enums to stored codes
 * and names and to shown labels. One shared signal object announces changes. Nothing here persists
 * a value; that is done by the display preferences.
 */
#include "core/l10n/language.h"

#include "core/l10n/ui_text.h"

namespace tavu {
namespace {

// The defaults (English, Persian digits everywhere, no Latin keypad) hold until a setter runs.
struct CurrentValues {
  AppLanguage language = AppLanguage::en;
  DigitsMode digits = DigitsMode::all;
  bool keypadLatin = false;
};

// A function-local static, created on first use, so it needs no start-up order.
CurrentValues &current() {
  static CurrentValues values;
  return values;
}

}  // namespace

// Any value other than fa is stored as "en".
QString code(AppLanguage language) {
  return language == AppLanguage::fa ? QStringLiteral("fa") : QStringLiteral("en");
}

QString label(AppLanguage language) {
  return language == AppLanguage::fa ? QStringLiteral("فارسی") : QStringLiteral("English");
}

Qt::LayoutDirection textDirection(AppLanguage language) {
  return language == AppLanguage::fa ? Qt::RightToLeft : Qt::LeftToRight;
}

// The English label goes through uiText on each call; a value outside the four cases gives an
// empty string.
QString label(DigitsMode mode) {
  switch (mode) {
    case DigitsMode::all: return tavu::uiText(QStringLiteral("Persian everywhere"));
    case DigitsMode::prose: return tavu::uiText(QStringLiteral("Text and numbers"));
    case DigitsMode::dates: return tavu::uiText(QStringLiteral("Dates and times only"));
    case DigitsMode::latin: return tavu::uiText(QStringLiteral("Latin everywhere"));
  }
  return {};
}

// These names are what DigitsController writes to the file; a value outside the four cases gives
// an empty string.
QString name(DigitsMode mode) {
  switch (mode) {
    case DigitsMode::all: return QStringLiteral("all");
    case DigitsMode::prose: return QStringLiteral("prose");
    case DigitsMode::dates: return QStringLiteral("dates");
    case DigitsMode::latin: return QStringLiteral("latin");
  }
  return {};
}

AppLanguage currentLanguage() { return current().language; }
DigitsMode currentDigits() { return current().digits; }
bool currentKeypadLatin() { return current().keypadLatin; }
void setCurrentLanguage(AppLanguage language) { current().language = language; }
void setCurrentDigits(DigitsMode mode) { current().digits = mode; }
void setCurrentKeypadLatin(bool latin) { current().keypadLatin = latin; }

// One instance for the whole process, created on the first call.
DisplayLanguageSignals &displayLanguageSignals() {
  static DisplayLanguageSignals instance;
  return instance;
}

}  // namespace tavu

#include "moc_language.cpp"
