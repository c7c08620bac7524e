/*
 * Reads and writes the names of the prompted items in setup.json through a PreferenceFile.
 */
#include "core/device_setup/prompted_items_file.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcSetup)

namespace tavu {

QList<SetupItem> readPrompted(const PreferenceFile &file) {
  const nlohmann::ordered_json saved = file.read();
  const auto list = saved.find("prompted");
  // A missing "prompted" key, or a value that is not a list, reads as no items.
  if (list == saved.end() || !list->is_array()) return {};
  QStringList names;
  for (const auto &value : *list) {
    // One entry that is not text voids the whole list, not just that entry.
    if (!value.is_string()) return {};
    names.append(QString::fromStdString(value.get<std::string>()));
  }
  QList<SetupItem> prompted;
  // Walking allSetupItems gives checklist order whatever the file's order, and drops unknown
  // names.
  for (SetupItem item : allSetupItems()) {
    if (names.contains(name(item))) prompted.append(item);
  }
  return prompted;
}

void writePrompted(const PreferenceFile &file, const QList<SetupItem> &prompted) {
  auto names = nlohmann::ordered_json::array();
  for (SetupItem item : prompted) names.push_back(name(item).toStdString());
  if (!file.replace({{"prompted", names}})) qCInfo(lcSetup) << "could not save the checklist items already asked about";
}

}  // namespace tavu
