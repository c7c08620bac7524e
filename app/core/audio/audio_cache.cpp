/*
 * Builds the paths of the downloaded audio. Each server and user gets a folder named by a hash of
 * both. File names come from ids with unsafe characters replaced, plus a short hash of the raw id.
 * recordingCacheFile joins the folder and the name, and removeAudioCache deletes a source's whole
 * folder.
 */
#include "core/audio/audio_cache.h"

#include <QCryptographicHash>
#include <QDir>
#include <QRegularExpression>

namespace tavu {
namespace {

QString shortHash(const QString &text) {
  // Uses the first 16 hex digits, that is 64 bits, of the SHA-256 of the UTF-8 text.
  return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
}

}  // namespace

QString audioCacheFolder(const QString &cacheFolder, const ClipSource &source) {
  // The newline between server and user keeps the same characters split differently, such as
  // "ab"+"c" and "a"+"bc", from hashing alike.
  return cacheFolder + QStringLiteral("/tavu-") + shortHash(source.api.server() + QLatin1Char('\n') + source.user);
}

QString audioFileStem(const QString &prefix, const QString &id) {
  static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9._-]"));
  QString name = id;
  name.replace(unsafe, QStringLiteral("_"));
  return prefix + name + QLatin1Char('-') + shortHash(id).left(8);
}

QString recordingCacheFile(const QString &cacheFolder, const ClipSource &source, const QString &callId,
                           const QString &channel) {
  return audioCacheFolder(cacheFolder, source) + QLatin1Char('/') + audioFileStem(QStringLiteral("tavu-rec-"), callId) +
         QLatin1Char('-') + channel + QStringLiteral(".wav");
}

bool removeAudioCache(const QString &cacheFolder, const ClipSource &source) {
  QDir folder(audioCacheFolder(cacheFolder, source));
  // A folder that is already gone counts as removed.
  return !folder.exists() || folder.removeRecursively();
}

}  // namespace tavu
