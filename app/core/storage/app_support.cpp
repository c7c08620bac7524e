/*
 * Resolves the per-user application data folder through a provider and creates it private on first
 * read. Reads and writes whole JSON files: a read yields nothing for a missing, unreadable or
 * malformed file. A write goes through the private atomic writer and reports its failure to the
 * shared unsaved-file notice.
 */
#include "core/storage/app_support.h"

#include "core/storage/private_files.h"

#include <QFile>
#include <QStandardPaths>

namespace tavu {

const state::Provider<QString> appSupportFolderProvider("appSupportFolderProvider", [](state::Ref &) {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  // The result is ignored, so a later write fails on its own and reports itself.
  makePrivateFolder(folder);  // a folder that cannot be made fails each write in its turn
  return folder;
});

std::optional<nlohmann::ordered_json> readJsonFile(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray bytes = file.readAll();
  // With exceptions off, bad JSON yields a discarded value instead of throwing.
  auto json = nlohmann::ordered_json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
  if (json.is_discarded()) return std::nullopt;
  return json;
}

bool writeJsonFileAtomically(const QString &path, const nlohmann::ordered_json &json) {
  QString error;
  if (writePrivateFile(path, QByteArray::fromStdString(json.dump()), &error)) return true;
  // The path and the writer's reason together form the logged message.
  reportUnsavedFile(path + QStringLiteral(": ") + error);
  return false;
}

}  // namespace tavu
