#include "core/widgets/ui_environment.h"

#include "platform/assets/asset_paths.h"

namespace tavu {

// Wraps the platform's file path for the asset as a local-file URL.
QUrl UiEnvironment::assetUrl(const QString &asset) const {
  return QUrl::fromLocalFile(platform::assetPath(asset));
}

}  // namespace tavu

#include "moc_ui_environment.cpp"
