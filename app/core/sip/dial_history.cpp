#include "core/sip/dial_history.h"

#include "core/sip/call_target.h"
#include "core/sip/sip_providers.h"
#include "core/storage/private_files.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <utility>

namespace tavu {

QStringList readDialHistory(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const auto document = QJsonDocument::fromJson(file.readAll());
  if (!document.isArray()) return {};
  QStringList entries;
  for (const auto &item : document.array())
    if (item.isString() && item.toString().size() <= kMaxTargetLength) entries.append(item.toString());
  return entries;
}

QStringList DialHistory::build(state::Ref &ref) {
  path_ = QDir(ref.read(dialHistoryFolderProvider)).filePath(fileName());
  // The file is read before the first value is published, so an add can never be overwritten by
  // a load that finishes after it.
  const auto loaded = readDialHistory(path_);
  // Only a call that becomes current from now on counts.
  const auto current = ref.read(currentCallProvider);
  lastCallId_ = current ? std::optional<QString>(current->id) : std::nullopt;
  ref.listen(currentCallProvider, [this](const std::optional<CallInfo> &current) {
    const auto previousId = std::exchange(lastCallId_, current ? std::optional<QString>(current->id) : std::nullopt);
    if (current && current->direction == CallDirection::outgoing && previousId != current->id) add(current->remoteNumber);
  });
  return loaded;
}

void DialHistory::add(const QString &number) {
  const auto trimmed = number.trimmed();
  if (trimmed.isEmpty() || trimmed.size() > kMaxTargetLength) return;
  QStringList next{trimmed};
  for (const auto &entry : state())
    if (entry != trimmed) next.append(entry);
  if (next.size() > maxEntries) next.resize(maxEntries);
  setState(next);
  save(next);
}

void DialHistory::save(const QStringList &entries) const {
  // After a failed save the list of this run stays in memory, and the file as it was.
  if (QString error; !writePrivateFile(path_, QJsonDocument(QJsonArray::fromStringList(entries)).toJson(QJsonDocument::Compact), &error))
    reportUnsavedFile(path_ + QStringLiteral(": ") + error);
}

}  // namespace tavu
