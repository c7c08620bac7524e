#pragma once
// The UI language and where Persian digits are used, and the process-wide values that the
// translation, the formatters and the API's language header read.

#include <QMetaType>
#include <QObject>
#include <QString>
#include <Qt>

namespace tavu {

enum class AppLanguage { en, fa };
enum class DigitsMode { all, prose, dates, latin };

QString code(AppLanguage language);             // "en", "fa": stored and sent to the server
QString label(AppLanguage language);            // "English", "فارسی"
Qt::LayoutDirection textDirection(AppLanguage language);
QString label(DigitsMode mode);                 // "Persian everywhere", ...
QString name(DigitsMode mode);                  // "all", "prose", "dates", "latin": stored

// Written only by the display preferences; read at the moment of use.
AppLanguage currentLanguage();
DigitsMode currentDigits();
bool currentKeypadLatin();
void setCurrentLanguage(AppLanguage language);
void setCurrentDigits(DigitsMode mode);
void setCurrentKeypadLatin(bool latin);

// Tells the screens' text helpers that the language, the digit mode or the keypad digits changed.
// The display preferences emit it after they set a current value.
class DisplayLanguageSignals : public QObject {
  Q_OBJECT
 signals:
  void changed();
};
DisplayLanguageSignals &displayLanguageSignals();

}  // namespace tavu

Q_DECLARE_METATYPE(tavu::AppLanguage)
Q_DECLARE_METATYPE(tavu::DigitsMode)
