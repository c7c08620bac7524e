#include "core/sip/ended_text.h"

#include "core/l10n/translation.h"

namespace tavu {

QString endedText(const std::optional<QString> &reason) {
  const auto key = reason.value_or(QString()).toLower();
  const auto is = [&key](std::initializer_list<const char *> names) {
    for (const auto *name : names)
      if (key == QLatin1String(name)) return true;
    return false;
  };
  if (is({"busy"})) return tavu::tr(QStringLiteral("Busy"));
  if (is({"rejected", "declined"})) return tavu::tr(QStringLiteral("Declined"));
  if (is({"unavailable", "not found", "address incomplete"})) return tavu::tr(QStringLiteral("Not available"));
  if (is({"no answer", "request timeout"})) return tavu::tr(QStringLiteral("No answer"));
  return tavu::tr(QStringLiteral("Call ended"));
}

}  // namespace tavu
