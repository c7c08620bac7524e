#pragma once
// Small JSON helpers shared by the routes of the test telephone system.

#include <nlohmann/json.hpp>

#include <QByteArray>

#include <optional>
#include <string>

namespace tavu::phonesystem {

using Json = nlohmann::ordered_json;

// Bytes that are no UTF-8 (an uploaded photo among the recorded requests) become U+FFFD instead of
// throwing out of the answer.
inline QByteArray dump(const Json &value) {
  return QByteArray::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

// The usual error answer's body: {"error": text}.
inline QByteArray errorBody(const char *text) { return dump(Json::object({{"error", text}})); }

// The bytes as a JSON object; none for anything else.
inline std::optional<Json> parseObject(const QByteArray &bytes) {
  Json value = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
  if (value.is_discarded() || !value.is_object()) return std::nullopt;
  return value;
}

// The string under key, or "" when it is missing or not a string.
inline std::string text(const Json &obj, const char *key) {
  const auto it = obj.find(key);
  return it != obj.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace tavu::phonesystem
