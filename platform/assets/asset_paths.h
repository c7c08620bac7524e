#pragma once
// Where the program's asset files (sounds, icons, fonts) are on disk.

#include <QString>

namespace tavu::platform {

// Set once at start from the host's project paths; tests point it at the source tree's assets/.
void setAssetsRoot(const QString &folder);
// The file of an asset named like "sounds/tavu_key_tap.wav".
QString assetPath(const QString &asset);

}  // namespace tavu::platform
