/*
 * Locates one named JSON file in a folder given by a callable, reads it as an object and writes it
 * back whole. Both read and replace go through path. When there is no folder, read yields an empty
 * object and replace returns false. merge is read followed by replace, so it overwrites only the
 * given top-level keys and keeps the rest.
 */
#include "core/prefs/preference_file.h"

#include "core/storage/private_files.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace tavu {

PreferenceFile::PreferenceFile(QString fileName, DirectoryFinder directory)
    : fileName_(std::move(fileName)), directory_(std::move(directory)) {}

std::optional<QString> PreferenceFile::applicationSupportDirectory() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  if (folder.isEmpty()) return std::nullopt;
  return folder;
}

std::optional<QString> PreferenceFile::path() const {
  try {
    // An empty finder gives no path. A finder that throws also gives no path, because the catch
    // below turns the throw into nothing.
    const std::optional<QString> folder = directory_ ? directory_() : std::nullopt;
    if (!folder || folder->isEmpty()) return std::nullopt;
    return QDir(*folder).filePath(fileName_);
  } catch (...) {
    return std::nullopt;
  }
}

nlohmann::ordered_json PreferenceFile::read() const {
  const std::optional<QString> file = path();
  if (!file) return nlohmann::ordered_json::object();
  QFile in(*file);
  if (!in.open(QIODevice::ReadOnly)) return nlohmann::ordered_json::object();
  const QByteArray bytes = in.readAll();
  // With exceptions off, bad input parses to a discarded value, which is not an object. It falls
  // to the empty object below, as arrays, strings and null do.
  auto decoded = nlohmann::ordered_json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr,
                                               /*allow_exceptions=*/false);
  if (!decoded.is_object()) return nlohmann::ordered_json::object();
  return decoded;
}

bool PreferenceFile::merge(const nlohmann::ordered_json &entries) const {
  nlohmann::ordered_json saved = read();
  // Only top-level keys are touched, and a given key replaces the saved value whole, nested
  // objects included. An existing key keeps its place in the ordered object, and a new key is
  // appended.
  for (const auto &[key, value] : entries.items()) saved[key] = value;
  return replace(saved);
}

bool PreferenceFile::replace(const nlohmann::ordered_json &object) const {
  const std::optional<QString> file = path();
  if (!file) return false;
  try {
    QString error;
    if (!writePrivateFile(*file, QByteArray::fromStdString(object.dump()), &error)) {
      reportUnsavedFile(*file + QStringLiteral(": ") + error);
      return false;
    }
    return true;
  } catch (const std::exception &error) {
    reportUnsavedFile(*file + QStringLiteral(": ") + QString::fromUtf8(error.what()));
    return false;
  }
}

}  // namespace tavu
