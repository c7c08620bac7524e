#pragma once
// The application-support folder, where the preferences live, and small JSON file helpers.

#include "platform/state/state.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace tavu {

// The folder of the preference files (created on first use). Tests override it.
extern const state::Provider<QString> appSupportFolderProvider;

// The JSON object of a file; none when it is missing, unreadable or not JSON.
std::optional<nlohmann::ordered_json> readJsonFile(const QString &path);
// Writes the file as `writePrivateFile` does. False when it could not be written.
bool writeJsonFileAtomically(const QString &path, const nlohmann::ordered_json &json);

}  // namespace tavu
