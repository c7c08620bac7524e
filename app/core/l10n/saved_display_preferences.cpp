/*
 * Reads each display preference out of the parsed language.json value, with a missing key, a wrong
 * JSON type or an unknown name giving the default or an empty optional. Helpers in the anonymous
 * namespace do the lookups: find points into the object or gives null, text accepts only JSON
 * strings, textForm gives a string's text or the compact JSON of any other value, and isExactly
 * tests for one boolean. The public readers keep no state and may be called in any order.
 */
#include "core/l10n/saved_display_preferences.h"

#include <limits>

namespace tavu {
namespace {

// The pointer refers into `saved` itself, so it is valid only while `saved` lives unchanged. A
// non-object value (an array, null, a number) has no keys and gives null.
const nlohmann::ordered_json *find(const nlohmann::ordered_json &saved, const char *key) {
  if (!saved.is_object()) return nullptr;
  const auto it = saved.find(key);
  return it == saved.end() ? nullptr : &*it;
}

// A key whose value is present but is not a JSON string counts as absent, so 1 or true gives
// nothing.
std::optional<std::string> text(const nlohmann::ordered_json &saved, const char *key) {
  const auto *value = find(saved, key);
  if (!value || !value->is_string()) return std::nullopt;
  return value->get<std::string>();
}

// The text form of a value: a string's own text, anything else as JSON.
QString textForm(const nlohmann::ordered_json *value, const QString &absent) {
  if (!value) return absent;
  if (value->is_string()) return QString::fromStdString(value->get<std::string>());
  // Indent -1 gives the compact one-line form: 5 becomes "5", true "true", null "null". The
  // replace handler substitutes invalid UTF-8 instead of throwing.
  return QString::fromStdString(value->dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

// Only a real JSON boolean can match, so the text "false" or the number 0 never does. Callers pick
// `expected` so that every other value leaves the default.
bool isExactly(const nlohmann::ordered_json &saved, const char *key, bool expected) {
  const auto *value = find(saved, key);
  return value && value->is_boolean() && value->get<bool>() == expected;
}

}  // namespace

// The match is exact against code(language), so "FA" or "English" give nothing; an absent key
// leaves `code` empty and the loop falls through to nothing.
std::optional<AppLanguage> savedLanguage(const nlohmann::ordered_json &saved) {
  const auto code = text(saved, "language");
  for (AppLanguage language : {AppLanguage::en, AppLanguage::fa}) {
    if (code && QString::fromStdString(*code) == tavu::code(language)) return language;
  }
  return std::nullopt;
}

std::optional<DigitsMode> savedDigits(const nlohmann::ordered_json &saved) {
  const auto mode = text(saved, "digits");
  for (DigitsMode digits : {DigitsMode::all, DigitsMode::prose, DigitsMode::dates, DigitsMode::latin}) {
    if (mode && QString::fromStdString(*mode) == name(digits)) return digits;
  }
  return std::nullopt;
}

// Default off: only a literal true turns it on.
bool savedKeypadLatin(const nlohmann::ordered_json &saved) { return isExactly(saved, "keypadLatin", true); }
bool savedGroupRepeatedCalls(const nlohmann::ordered_json &saved) {
  // Default on: negating "is exactly false" keeps it on for absent, text or numeric values.
  return !isExactly(saved, "groupRepeatedCalls", false);
}

std::optional<qint64> savedRecentsSeenAt(const nlohmann::ordered_json &saved) {
  const auto *value = find(saved, "recentsSeenAt");
  if (!value) return std::nullopt;
  // Checked first because the parser stores non-negative integers as unsigned. A value above the
  // qint64 maximum would wrap negative when converted, so it gives nothing.
  if (value->is_number_unsigned()) {
    const auto unsignedValue = value->get<std::uint64_t>();
    if (unsignedValue > std::uint64_t(std::numeric_limits<qint64>::max())) return std::nullopt;
    return qint64(unsignedValue);
  }
  // Negative integers arrive here. Fractions are floats and fail this test, as does text.
  if (value->is_number_integer()) return value->get<qint64>();
  return std::nullopt;
}

QString savedAppIcon(const nlohmann::ordered_json &saved) {
  return textForm(find(saved, "appIcon"), QStringLiteral("default"));
}
bool savedHolidayIcons(const nlohmann::ordered_json &saved) { return !isExactly(saved, "holidayIcons", false); }
QString savedHolidaySkip(const nlohmann::ordered_json &saved) { return textForm(find(saved, "holidaySkip"), QString()); }
QString savedAppliedIcon(const nlohmann::ordered_json &saved) {
  return textForm(find(saved, "appliedIcon"), QStringLiteral("default"));
}

}  // namespace tavu
