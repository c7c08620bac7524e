/*
 * Typed reads of fields of JSON objects. Each mismatch throws JsonTypeError with a message naming
 * the key and the type found. find is the base of every field read: it requires an object and
 * treats a null value as absent. The opt and Or forms therefore accept absence but still throw on
 * a wrong type, while the require forms throw on both.
 */
#include "core/api/json_read.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace tavu::json {
namespace {

// Example: Expected a text for "number", found number. An absent value reads as "found nothing."
[[noreturn]] void fail(const char *key, const char *expected, const Json &found) {
  throw JsonTypeError(std::string("Expected ") + expected + " for \"" + key + "\", found " +
                      (found.is_null() ? "nothing" : found.type_name()) + ".");
}

// One shared null to pass to fail when there is no value to show.
const Json &nullValue() {
  static const Json value;
  return value;
}

// Unsigned values above the int64 maximum fail; floats never count as integers, so 3.0 is
// rejected.
bool fitsInt64(const Json &value) {
  if (value.is_number_unsigned())
    return value.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<std::int64_t>::max());
  return value.is_number_integer();
}

// Integers pass as they are; floats are truncated toward zero: 12.9 gives 12, -1.5 gives -1. The
// bound 9.0e18 lies below the int64 maximum.
std::int64_t truncatedSeconds(const Json &value, const char *key) {
  if (fitsInt64(value)) return value.get<std::int64_t>();
  if (value.is_number_float()) {
    const double seconds = std::trunc(value.get<double>());
    // Outside this range a time is meaningless and the conversion would be undefined.
    if (std::isfinite(seconds) && std::fabs(seconds) < 9.0e18) return std::int64_t(seconds);
  }
  fail(key, "a number", value);
}

}  // namespace

// Throws when obj is not an object; a key holding null reads as absent.
const Json *find(const Json &obj, const char *key) {
  if (!obj.is_object()) fail(key, "an object holding it", obj);
  const auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) return nullptr;
  return &*it;
}

const Json &requireObject(const Json &value, const char *what) {
  if (!value.is_object()) fail(what, "an object", value);
  return value;
}

QString requireString(const Json &obj, const char *key) {
  const Json *value = find(obj, key);
  if (!value || !value->is_string()) fail(key, "a text", value ? *value : nullValue());
  return QString::fromStdString(value->get_ref<const std::string &>());
}

std::optional<QString> optString(const Json &obj, const char *key) {
  const Json *value = find(obj, key);
  if (!value) return std::nullopt;
  if (!value->is_string()) fail(key, "a text", *value);
  return QString::fromStdString(value->get_ref<const std::string &>());
}

// Absent or null gives the fallback, but a value of another type still throws.
QString stringOr(const Json &obj, const char *key, const QString &fallback) {
  return optString(obj, key).value_or(fallback);
}

std::int64_t requireInt(const Json &obj, const char *key) {
  const Json *value = find(obj, key);
  if (!value || !fitsInt64(*value)) fail(key, "an integer", value ? *value : nullValue());
  return value->get<std::int64_t>();
}

std::optional<std::int64_t> optInt(const Json &obj, const char *key) {
  const Json *value = find(obj, key);
  if (!value) return std::nullopt;
  if (!fitsInt64(*value)) fail(key, "an integer", *value);
  return value->get<std::int64_t>();
}

std::int64_t intOr(const Json &obj, const char *key, std::int64_t fallback) {
  return optInt(obj, key).value_or(fallback);
}

// Unlike requireInt, this accepts a float and truncates it.
std::int64_t requireSeconds(const Json &obj, const char *key) {
  const Json *value = find(obj, key);
  if (!value) fail(key, "a number", nullValue());
  return truncatedSeconds(*value, key);
}

std::int64_t secondsOr(const Json &obj, const char *key, std::int64_t fallback) {
  const Json *value = find(obj, key);
  return value ? truncatedSeconds(*value, key) : fallback;
}

// Only true and false are accepted: 0 or "true" throws.
bool boolOr(const Json &obj, const char *key, bool fallback) {
  const Json *value = find(obj, key);
  if (!value) return fallback;
  if (!value->is_boolean()) fail(key, "yes or no", *value);
  return value->get<bool>();
}

const Json *optObject(const Json &obj, const char *key) {
  const Json *value = find(obj, key);
  if (value && !value->is_object()) fail(key, "an object", *value);
  return value;
}

const Json &objectAt(const Json &obj, const char *key) {
  const Json *value = optObject(obj, key);
  if (!value) fail(key, "an object", nullValue());
  return *value;
}

const Json *optList(const Json &obj, const char *key) {
  const Json *value = find(obj, key);
  if (value && !value->is_array()) fail(key, "a list", *value);
  return value;
}

const Json &requireList(const Json &obj, const char *key) {
  const Json *value = optList(obj, key);
  if (!value) fail(key, "a list", nullValue());
  return *value;
}

// Absent gives an empty list; a single item that is not text fails the whole list.
QStringList stringList(const Json &obj, const char *key) {
  QStringList out;
  if (const Json *list = optList(obj, key)) {
    for (const Json &item : *list) {
      if (!item.is_string()) fail(key, "a list of texts", item);
      out.append(QString::fromStdString(item.get_ref<const std::string &>()));
    }
  }
  return out;
}

// Items of any type are kept, converted by textForm: [101, "102"] gives "101", "102".
QStringList textFormList(const Json &obj, const char *key) {
  QStringList out;
  if (const Json *list = optList(obj, key))
    for (const Json &item : *list) out.append(textForm(item));
  return out;
}

// Examples: 3.0 gives "3.0", 1.5 gives "1.5", 1e20 gives "1e+20" and gets no ".0". Objects and
// lists become their compact JSON text.
QString textForm(const Json &value) {
  switch (value.type()) {
    case Json::value_t::string: return QString::fromStdString(value.get_ref<const std::string &>());
    case Json::value_t::number_integer: return QString::number(value.get<std::int64_t>());
    case Json::value_t::number_unsigned: return QString::number(value.get<std::uint64_t>());
    case Json::value_t::number_float: {
      const double number = value.get<double>();
      if (std::isnan(number)) return QStringLiteral("NaN");
      if (std::isinf(number)) return number > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
      char buffer[64];
      const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
      QString text = QString::fromLatin1(buffer, int(result.ptr - buffer));
      // A whole number keeps its ".0", as the server's own writers print doubles.
      if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'))) text += QStringLiteral(".0");
      return text;
    }
    case Json::value_t::boolean: return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    case Json::value_t::null:
    case Json::value_t::discarded: return QStringLiteral("null");
    default: return QString::fromStdString(value.dump());
  }
}

// Uses the computer's time zone at the time of the call.
QDateTime localTime(std::int64_t secondsSinceEpoch) {
  return QDateTime::fromSecsSinceEpoch(secondsSinceEpoch, Qt::LocalTime);
}

}  // namespace tavu::json
