#pragma once
// The system's light or dark setting. Qt 6.4 has no API for it, so each platform reads its own:
// Windows the apps' light-theme registry value (through `reg`), Linux the desktop portal's
// "color-scheme" (read at start and followed through its SettingChanged signal).

#include "core/theme/palette.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <optional>

namespace tavu {

// The registry's DWORD "AppsUseLightTheme": 0 is dark, any other number light; nothing when the
// value is missing or not a number.
std::optional<Brightness> brightnessFromAppsUseLightTheme(const QVariant &value);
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
