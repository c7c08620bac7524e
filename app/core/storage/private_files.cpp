#include "core/storage/private_files.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>

#include <atomic>

#ifndef Q_OS_WIN
#include <cerrno>
#include <cstring>

#include <unistd.h>
#endif

Q_LOGGING_CATEGORY(lcFiles, "tavu.files")

namespace tavu {
namespace {

std::function<void()> &unsavedFileNotice() {
  static std::function<void()> notice;
  return notice;
}
// Whether the user was told of a failed write since the last write that succeeded.
std::atomic<bool> toldOfUnsavedFile{false};

bool failed(QString *error, const QString &reason) {
  if (error) *error = reason;
  return false;
}

#ifndef Q_OS_WIN
constexpr QFileDevice::Permissions kPrivateFolder = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions kPrivateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                             QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
#endif

}  // namespace

bool makePrivateFolder(const QString &folder, QString *error) {
  const QString path = QDir::cleanPath(QDir(folder).absolutePath());
#ifdef Q_OS_WIN
  if (!QDir().mkpath(path)) return failed(error, QStringLiteral("cannot create ") + path);
#else
  // Each missing level is made closed, so no moment exists in which another user could open it.
  QStringList missing;
  for (QString level = path; !QFileInfo::exists(level); level = QFileInfo(level).path()) {
    missing.prepend(level);
    if (QFileInfo(level).path() == level) break;
  }
  for (const QString &level : std::as_const(missing)) {
    if (!QDir().mkdir(level, kPrivateFolder) && !QFileInfo(level).isDir())
      return failed(error, QStringLiteral("cannot create ") + level);
  }
  const QFileInfo info(path);
  if (!info.isDir()) return failed(error, path + QStringLiteral(" is not a folder"));
  if ((info.permissions() & kOthers) != 0 && !QFile::setPermissions(path, kPrivateFolder))
    return failed(error, QStringLiteral("cannot close ") + path + QStringLiteral(" to other users"));
#endif
  return true;
}

bool writePrivateFile(const QString &path, const QByteArray &bytes, QString *error) {
  if (!makePrivateFolder(QFileInfo(path).absolutePath(), error)) return false;
  QSaveFile file(path);
  // The temporary file takes the modes of the file it replaces; it is closed before anything is
  // written into it.
  if (!file.open(QIODevice::WriteOnly)) return failed(error, file.errorString());
#ifndef Q_OS_WIN
  if (!file.setPermissions(kPrivateFile)) {
    file.cancelWriting();
    return failed(error, QStringLiteral("cannot close ") + path + QStringLiteral(" to other users"));
  }
#endif
  // The last buffered bytes reach the file only on flush. QSaveFile's commit does not look at
  // the result of its own flush (a full disk then replaced the file with a short or empty one),
  // so the flush happens here, where a failure still leaves the previous file in place.
  if (file.write(bytes) != bytes.size() || !file.flush()) {
    const QString reason = file.errorString();
    file.cancelWriting();
    return failed(error, reason);
  }
#ifndef Q_OS_WIN
  // On disk before it replaces the previous file; a file system that cannot sync (EINVAL) is
  // no failure.
  if (::fsync(file.handle()) != 0 && errno != EINVAL) {
    const QString reason = QString::fromLocal8Bit(std::strerror(errno));
    file.cancelWriting();
    return failed(error, reason);
  }
#endif
  if (!file.commit()) return failed(error, file.errorString());
  toldOfUnsavedFile = false;
  return true;
}

void reportUnsavedFile(const QString &why) {
  qCWarning(lcFiles).noquote() << "not saved:" << why;
  if (toldOfUnsavedFile.exchange(true)) return;
  if (const auto &notice = unsavedFileNotice()) notice();
}

void setUnsavedFileNotice(std::function<void()> notice) { unsavedFileNotice() = std::move(notice); }

}  // namespace tavu
