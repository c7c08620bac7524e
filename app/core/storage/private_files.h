#pragma once
// How the program writes what it keeps for the user: the session, the preferences, the dial
// history and cached recordings. On Linux every such file is 0600 and every folder 0700, also
// when the file or folder was there before with wider modes, so no other local user can read a
// number, a name or a recording. Windows keeps its own per-user access rules: nothing changes
// there.

#include <QByteArray>
#include <QString>

namespace tavu {

// Creates `folder` (and its missing parents) closed to everyone but the user, and closes an
// existing one. False, with the reason in `error`, when it cannot.
bool makePrivateFolder(const QString &folder, QString *error = nullptr);

// Writes `bytes` as the whole file at `path`, in a private folder: to a temporary file beside
// it that is closed to others before the first byte goes in, renamed over `path` once complete,
// so a crash or a full disk mid-write leaves the previous file whole. False, with the reason in
// `error`, when nothing was written.
bool writePrivateFile(const QString &path, const QByteArray &bytes, QString *error = nullptr);

}  // namespace tavu
