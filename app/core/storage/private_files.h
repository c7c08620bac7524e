#pragma once
// How the program writes what it keeps for the user: the session, the preferences, the dial
// history and cached recordings. On Linux every such file is 0600 and every folder 0700, also
// when the file or folder was there before with wider modes, so no other local user can read a
// number, a name or a recording. Windows keeps its own per-user access rules: nothing changes
// there.

#include <QByteArray>
#include <QString>

#include <functional>

namespace tavu {

// Creates `folder` (and its missing parents) closed to everyone but the user, and closes an
// existing one. False, with the reason in `error`, when it cannot.
bool makePrivateFolder(const QString &folder, QString *error = nullptr);

// Writes `bytes` as the whole file at `path`, in a private folder: to a temporary file beside
// it that is closed to others before the first byte goes in, renamed over `path` once complete,
// so a crash or a full disk mid-write leaves the previous file whole. False, with the reason in
// `error`, when nothing was written.
bool writePrivateFile(const QString &path, const QByteArray &bytes, QString *error = nullptr);

// A file kept for the user could not be written (the previous one stays as it was): logs why,
// and tells the user through the notice the program installed, once: for the first such failure
// after start or after the last write that succeeded. Writers whose caller shows its own message
// (the session store) do not report here.
void reportUnsavedFile(const QString &why);
// The user's notice of reportUnsavedFile; none by default (tests, tools).
void setUnsavedFileNotice(std::function<void()> notice);

}  // namespace tavu
