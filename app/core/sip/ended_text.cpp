/*
 * Maps a call's end reason to one of five short texts by comparing it, in lower case, against
 * fixed lists of reason names. endedText translates the English result.
 */
#include "core/sip/ended_text.h"

#include "core/l10n/translation.h"
#include "core/l10n/ui_text.h"

namespace tavu {

QString endedText(const std::optional<QString> &reason) { return tavu::tr(endedTextEnglish(reason)); }

QString endedTextEnglish(const std::optional<QString> &reason) {
  // A missing reason becomes an empty key, which matches no list and gives "Call ended". "BUSY"
  // and "busy" both give "Busy".
  const auto key = reason.value_or(QString()).toLower();
  const auto is = [&key](std::initializer_list<const char *> names) {
    for (const auto *name : names)
      if (key == QLatin1String(name)) return true;
    return false;
  };
  if (is({"busy"})) return tavu::uiText(QStringLiteral("Busy"));
  if (is({"rejected", "declined"})) return tavu::uiText(QStringLiteral("Declined"));
  if (is({"unavailable", "not found", "address incomplete"})) return tavu::uiText(QStringLiteral("Not available"));
  if (is({"no answer", "request timeout"})) return tavu::uiText(QStringLiteral("No answer"));
  return tavu::uiText(QStringLiteral("Call ended"));
}

}  // namespace tavu
