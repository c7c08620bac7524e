#pragma once
// The system's light or dark setting. Qt 6.4 has no API for it, so each platform reads its own:
// Windows the apps' light-theme registry value (through `reg`), Linux the desktop portal's
// "color-scheme" (read at start and followed through its SettingChanged signal).

#include "core/theme/palette.h"

#include <QObject>
#include <QString>

#include <optional>

namespace tavu {

// "AppsUseLightTheme    REG_DWORD    0x0" is dark, 0x1 light; nothing when the value is missing.
std::optional<Brightness> parseAppsUseLightTheme(int exitCode, const QString &output);
// The portal's value: 1 prefers dark; 0 (no preference) and 2 (prefers light) are light.
Brightness brightnessFromPortalScheme(uint value);

class SystemColorScheme : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  virtual Brightness brightness() const = 0;
 signals:
  void changed();
};

// The real source of this platform (light when the platform tells nothing).
SystemColorScheme *systemColorScheme();

}  // namespace tavu
