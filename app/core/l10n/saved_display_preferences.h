#pragma once
// How each key of language.json reads: a missing key, a value of the wrong type or a value that
// names nothing leaves the preference at its default.

#include "core/l10n/language.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace tavu {

inline constexpr char kLanguageFileName[] = "language.json";

// "language": the code "en" or "fa"; anything else: nothing (the language stays as it is).
std::optional<AppLanguage> savedLanguage(const nlohmann::ordered_json &saved);
// "digits": "all", "prose", "dates" or "latin"; anything else: nothing.
std::optional<DigitsMode> savedDigits(const nlohmann::ordered_json &saved);
// "keypadLatin": only true is on.
bool savedKeypadLatin(const nlohmann::ordered_json &saved);
// "groupRepeatedCalls": only false is off.
bool savedGroupRepeatedCalls(const nlohmann::ordered_json &saved);
// "recentsSeenAt": milliseconds since the epoch when it is an integer; else nothing.
std::optional<qint64> savedRecentsSeenAt(const nlohmann::ordered_json &saved);
// "appIcon": its text, or the text form of any other JSON value; "default" when absent.
QString savedAppIcon(const nlohmann::ordered_json &saved);
// "holidayIcons": only false is off.
bool savedHolidayIcons(const nlohmann::ordered_json &saved);
// "holidaySkip": its text; "" when absent.
QString savedHolidaySkip(const nlohmann::ordered_json &saved);
// "appliedIcon": its text; "default" when absent.
QString savedAppliedIcon(const nlohmann::ordered_json &saved);

}  // namespace tavu
