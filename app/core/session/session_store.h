#pragma once
// The signed-in session between runs (session.json) and the choice of outgoing line and caller
// ID (active_line.json), both in the user's application-support folder.
//
// Secrets (the bearer token, each line's SIP password) are written only protected for the
// current user (tokenProtected, passwordProtected); files that still hold them in plain text are
// read, and the next save writes them protected. A file whose secrets cannot be unprotected
// (damaged, or from another user or key) reads as no session. Every write goes to a temporary
// file that replaces the old one only when complete, so a crash mid-write never loses a session.

#include "platform/protect/data_protector.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace tavu {

// A file of the store could not be written or removed.
class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The session as stored; in memory every value is plain.
struct SavedSession {
  QString server;
  QString token;
  // The profile object as the server sent it, never with a "token" key.
  std::optional<nlohmann::ordered_json> profile;

  bool operator==(const SavedSession &) const = default;
};

struct ActiveLineChoice {
  std::optional<QString> caller;
  std::optional<std::int64_t> line;

  bool operator==(const ActiveLineChoice &) const = default;
};

class SessionStore {
 public:
  using DirectoryFinder = std::function<QString()>;

  SessionStore(DirectoryFinder directory, std::shared_ptr<const platform::DataProtector> protector);

  // None when there is no file, or it cannot be read, decoded or unprotected.
  std::optional<SavedSession> load() const;
  // Throws StoreError (or platform::ProtectionError) when the file cannot be written; the old
  // file then stays as it was.
  void save(const SavedSession &session) const;

  // (none, none) when there is no file or it is not what it should be.
  ActiveLineChoice loadActiveLine() const;
  // Throws StoreError when the file cannot be written.
  void saveActiveLine(std::int64_t line, const std::optional<QString> &caller) const;

  // Removes session.json, then active_line.json; throws StoreError when one cannot be removed.
  void clear() const;

  QString sessionPath() const;
  QString activeLinePath() const;

  // The per-user application-support folder of this program.
  static QString defaultDirectory();

 private:
  QString pathOf(const char *fileName) const;
  void writeFile(const QString &path, const std::string &text) const;

  DirectoryFinder directory_;
  std::shared_ptr<const platform::DataProtector> protector_;
};

}  // namespace tavu
