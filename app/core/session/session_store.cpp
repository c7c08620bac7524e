/*
 * Reads and writes session.json and active_line.json as JSON in a folder given by a callback. load
 * takes the token protected or plain, and turns each line's sealed SIP password back into
 * "password". save does the reverse: it protects the token and every text password and drops a
 * profile "token". Any exception while loading is logged and reads as no session. A failed write
 * or removal throws StoreError.
 */
#include "core/session/session_store.h"

#include "core/session/protected_text.h"
#include "core/storage/private_files.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QStandardPaths>

#include <limits>

Q_LOGGING_CATEGORY(lcStore, "tavu.session.store")

namespace tavu {
namespace {

using Json = nlohmann::ordered_json;

constexpr auto kSessionFile = "session.json";
constexpr auto kActiveLineFile = "active_line.json";

// A missing file, an unreadable file and invalid JSON all give none; only the last two are logged.
// parse with exceptions off returns a discarded value instead of throwing.
std::optional<Json> readJsonFile(const QString &path) {
  QFile file(path);
  if (!file.exists()) return std::nullopt;
  if (!file.open(QIODevice::ReadOnly)) {
    qCWarning(lcStore) << "cannot read" << path << file.errorString();
    return std::nullopt;
  }
  const QByteArray bytes = file.readAll();
  Json doc = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
  if (doc.is_discarded()) {
    qCWarning(lcStore) << path << "is not JSON";
    return std::nullopt;
  }
  return doc;
}

// The same object with one key replaced by another at the same position, so that a profile
// keeps the order of its keys through a save and a load.
Json renamedKey(const Json &object, const char *from, const char *to, Json value) {
  // ordered_json keeps insertion order, so rebuilding in the source order keeps positions: {user,
  // passwordProtected, domain} becomes {user, password, domain}. A key already named `to` is
  // dropped, so the new value appears once, at the old key's place.
  Json result = Json::object();
  for (const auto &[key, item] : object.items()) {
    if (key == from) {
      result[to] = value;
    } else if (key != to) {
      result[key] = item;
    }
  }
  return result;
}

// Calls fn on every "sip" object of the profile's "lines" list.
template <typename Fn>
void forEachSip(Json &profile, Fn fn) {
  // A missing or non-array "lines", a line that is not an object, and a missing or non-object
  // "sip" are all skipped silently.
  auto lines = profile.find("lines");
  if (lines == profile.end() || !lines->is_array()) return;
  for (Json &line : *lines) {
    if (!line.is_object()) continue;
    auto sip = line.find("sip");
    if (sip != line.end() && sip->is_object()) fn(*sip);
  }
}

}  // namespace

SessionStore::SessionStore(DirectoryFinder directory, std::shared_ptr<const platform::DataProtector> protector)
    : directory_(std::move(directory)), protector_(std::move(protector)) {}

QString SessionStore::defaultDirectory() {
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString SessionStore::pathOf(const char *fileName) const {
  // Calls the folder callback on every lookup, so each path follows the folder as it is now.
  return QDir(directory_()).filePath(QString::fromLatin1(fileName));
}

QString SessionStore::sessionPath() const { return pathOf(kSessionFile); }
QString SessionStore::activeLinePath() const { return pathOf(kActiveLineFile); }

std::optional<SavedSession> SessionStore::load() const {
  try {
    const std::optional<Json> doc = readJsonFile(sessionPath());
    if (!doc || !doc->is_object()) return std::nullopt;

    const auto server = doc->find("server");
    if (server == doc->end() || !server->is_string()) return std::nullopt;

    std::string token;
    // A "tokenProtected" key wins over "token". When it is present but not text, the file reads as
    // none even if a plain token exists.
    if (const auto sealed = doc->find("tokenProtected"); sealed != doc->end()) {
      if (!sealed->is_string()) return std::nullopt;
      // Anything thrown while unprotecting falls to the catch below, so the session reads as none.
      token = unprotectText(*protector_, sealed->get<std::string>());
    } else if (const auto plain = doc->find("token"); plain != doc->end() && plain->is_string()) {
      token = plain->get<std::string>();
    } else {
      return std::nullopt;
    }

    SavedSession session{QString::fromStdString(server->get<std::string>()), QString::fromStdString(token),
                         std::nullopt};
    if (const auto profile = doc->find("profile"); profile != doc->end() && profile->is_object()) {
      Json copy = *profile;
      // The profile's own "token" key is dropped, so the in-memory profile never carries it.
      copy.erase("token");
      forEachSip(copy, [this](Json &sip) {
        const auto sealed = sip.find("passwordProtected");
        if (sealed == sip.end()) return;
        // A sealed password that is not text fails the whole session instead of leaving that line
        // without a password.
        if (!sealed->is_string()) throw platform::ProtectionError("passwordProtected is not text");
        sip = renamedKey(sip, "passwordProtected", "password", unprotectText(*protector_, sealed->get<std::string>()));
      });
      session.profile = std::move(copy);
    }
    return session;
  } catch (const std::exception &e) {
    // Damaged, or protected for another user or key: the user signs in again.
    qCWarning(lcStore) << "saved session not usable:" << e.what();
    return std::nullopt;
  }
}

void SessionStore::save(const SavedSession &session) const {
  Json doc = Json::object();
  doc["server"] = session.server.toStdString();
  // The token is always written protected and never as "token", so a plain-text file becomes
  // protected at its next save.
  doc["tokenProtected"] = protectText(*protector_, session.token.toStdString());
  if (session.profile) {
    Json profile = *session.profile;
    // A profile that is not an object is stored as it is, without any key removed or protected.
    if (profile.is_object()) {
      profile.erase("token");
      forEachSip(profile, [this](Json &sip) {
        const auto plain = sip.find("password");
        // Only text passwords are sealed; a missing or non-text "password" is left untouched.
        if (plain == sip.end() || !plain->is_string()) return;
        sip = renamedKey(sip, "password", "passwordProtected", protectText(*protector_, plain->get<std::string>()));
      });
    }
    doc["profile"] = std::move(profile);
  }
  // Compact output. The replace handler writes invalid UTF-8 as U+FFFD instead of throwing, so
  // such text cannot stop a save.
  writeFile(sessionPath(), doc.dump(-1, ' ', false, Json::error_handler_t::replace));
}

ActiveLineChoice SessionStore::loadActiveLine() const {
  const std::optional<Json> doc = readJsonFile(activeLinePath());
  // A missing or non-object file gives both fields none.
  if (!doc || !doc->is_object()) return {};
  ActiveLineChoice choice;
  if (const auto line = doc->find("line"); line != doc->end()) {
    // An unsigned value above the int64 maximum, such as 9223372036854775808, would not fit the
    // int64 read below, so it discards the whole choice.
    if (line->is_number_unsigned() && line->get<std::uint64_t>() > std::uint64_t(std::numeric_limits<std::int64_t>::max()))
      return {};
    // A non-integer line (a float, text) or a non-text caller discards both fields, not only the
    // bad one.
    if (!line->is_number_integer()) return {};
    choice.line = line->get<std::int64_t>();
  }
  if (const auto caller = doc->find("caller"); caller != doc->end()) {
    if (!caller->is_string()) return {};
    choice.caller = QString::fromStdString(caller->get<std::string>());
  }
  return choice;
}

void SessionStore::saveActiveLine(std::int64_t line, const std::optional<QString> &caller) const {
  Json doc = Json::object();
  doc["line"] = line;
  // The caller key is left out when there is none, so loadActiveLine then gives no caller.
  if (caller) doc["caller"] = caller->toStdString();
  writeFile(activeLinePath(), doc.dump(-1, ' ', false, Json::error_handler_t::replace));
}

void SessionStore::clear() const {
  // session.json goes first; if it cannot be removed, the method throws before active_line.json is
  // tried. Files that do not exist are skipped.
  for (const QString &path : {sessionPath(), activeLinePath()}) {
    QFile file(path);
    if (file.exists() && !file.remove()) throw StoreError("cannot remove " + path.toStdString() + ": " + file.errorString().toStdString());
  }
}

void SessionStore::writeFile(const QString &path, const std::string &text) const {
  QString error;
  // writePrivateFile reports failure by its return value and error text; these become a
  // StoreError.
  if (!writePrivateFile(path, QByteArray::fromStdString(text), &error))
    throw StoreError("cannot write " + path.toStdString() + ": " + error.toStdString());
}

}  // namespace tavu
