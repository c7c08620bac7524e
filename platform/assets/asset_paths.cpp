/*
 * Keeps one cleaned assets folder and builds an asset's file path by joining the folder and the
 * asset name with a slash.
 */
#include "platform/assets/asset_paths.h"

#include <QDir>

namespace tavu::platform {
namespace {

QString &root() {
  static QString folder;
  return folder;
}

}  // namespace

void setAssetsRoot(const QString &folder) { root() = QDir::cleanPath(folder); }
QString assetPath(const QString &asset) { return root() + QLatin1Char('/') + asset; }

}  // namespace tavu::platform
