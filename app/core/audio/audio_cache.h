#pragma once
// Where downloaded audio (inbox clips, call recordings) is kept: one folder per server and user
// under the cache folder, closed to other users, removed when that user signs out. Files are
// written under a temporary name and renamed once complete, so a file under its final name is
// whole.

#include "core/api/tavu_api.h"

#include <QString>

namespace tavu {

// The signed-in client and whose audio this is.
struct ClipSource {
  TavuApi api;
  QString user;
};

// "<cacheFolder>/tavu-<hash of server and user>".
QString audioCacheFolder(const QString &cacheFolder, const ClipSource &source);

// "tavu-<id made file-safe>-<hash of id>": two ids that read the same once made safe ("a/b",
// "a_b") still name files of their own.
QString audioFileStem(const QString &prefix, const QString &id);

// The cached file of one recording channel of a call.
QString recordingCacheFile(const QString &cacheFolder, const ClipSource &source, const QString &callId,
                           const QString &channel);

// Removes the source's folder with everything in it; false when something stayed.
bool removeAudioCache(const QString &cacheFolder, const ClipSource &source);

}  // namespace tavu
