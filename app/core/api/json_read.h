#pragma once
// Small typed accessors for the readers of the API's records. A missing key and a null value are
// treated alike; a value of the wrong type fails with a JsonTypeError naming the key.

#include "core/api/json.h"
#include "core/api/json_type_error.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace tavu::json {

// The value under key, or nullptr when the key is missing or null. Fails when obj is no object.
const Json *find(const Json &obj, const char *key);

// Fails unless value is a JSON object; `what` names it in the message.
const Json &requireObject(const Json &value, const char *what);

QString requireString(const Json &obj, const char *key);
std::optional<QString> optString(const Json &obj, const char *key);
QString stringOr(const Json &obj, const char *key, const QString &fallback = {});

// A JSON integer ("3.0" is not one).
std::int64_t requireInt(const Json &obj, const char *key);
std::optional<std::int64_t> optInt(const Json &obj, const char *key);
std::int64_t intOr(const Json &obj, const char *key, std::int64_t fallback = 0);

// A JSON integer or a double; a fraction is cut toward zero.
std::int64_t requireSeconds(const Json &obj, const char *key);
std::int64_t secondsOr(const Json &obj, const char *key, std::int64_t fallback = 0);

bool boolOr(const Json &obj, const char *key, bool fallback = false);

const Json *optObject(const Json &obj, const char *key);
const Json &objectAt(const Json &obj, const char *key);
// The list under key, or nullptr when absent.
const Json *optList(const Json &obj, const char *key);
const Json &requireList(const Json &obj, const char *key);

// A list whose every item must be a text; absent gives an empty list.
QStringList stringList(const Json &obj, const char *key);
// The text form of every item of a list; absent gives an empty list.
QStringList textFormList(const Json &obj, const char *key);

// The text form of any value: a text as it is, an integer in decimal digits, a double in its
// shortest form ("101.0"), null as "null", yes/no as "true"/"false", a list or object as JSON.
QString textForm(const Json &value);

// Seconds since the epoch as local date and time.
QDateTime localTime(std::int64_t secondsSinceEpoch);

}  // namespace tavu::json
