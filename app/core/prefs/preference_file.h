#pragma once
// One small JSON preference file in the application-support folder (language.json,
// appearance.json). Reading never fails: a missing folder, a missing file or content that is no
// JSON object reads as an empty object. Writing merges into what is on disk, so keys this
// program does not know survive, and replaces the file as `writePrivateFile` does (atomically, so
// a crash or a full disk mid-write leaves the previous file whole; closed to others). All calls are
// synchronous on the UI thread, so two changes in quick succession are written one after the
// other and neither can drop the other's key.

#include <QString>

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>

namespace tavu {

class PreferenceFile {
 public:
  // The folder, or nothing when it cannot be found.
  using DirectoryFinder = std::function<std::optional<QString>()>;

  PreferenceFile(QString fileName, DirectoryFinder directory = applicationSupportDirectory);

  // The per-user application-support folder of this program (nothing when there is none).
  static std::optional<QString> applicationSupportDirectory();

  // The file's path; nothing when the folder cannot be found.
  std::optional<QString> path() const;
  // The decoded object, or an empty object.
  nlohmann::ordered_json read() const;
  // Puts every entry of `entries` (an object) into the saved object and writes it back.
  // Returns false when nothing was written; the caller keeps its value in memory either way.
  bool merge(const nlohmann::ordered_json &entries) const;
  // Writes `object` as the whole file.
  bool replace(const nlohmann::ordered_json &object) const;

 private:
  QString fileName_;
  DirectoryFinder directory_;
};

}  // namespace tavu
