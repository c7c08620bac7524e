/*
 * Exposes one cached TavuTheme to QML as the singleton Theme, each property returning a copy of a
 * field of that cache. The cache is built in the constructor and replaced by rebuild(), which runs
 * on a system brightness change, a display language change or a direct call, and then emits
 * changed(). Since changed() is the notify signal of every property, each rebuild makes bound QML
 * reread all of them. success and successSoft come from TavuPalette for the cached brightness
 * rather than from the theme's fields, so they switch with the same rebuild.
 */
#pragma once
// The theme as the screens see it (QML singleton `Theme`): the current variant's colours, type
// scale and control values. It follows the system's light/dark setting and the language, and
// builds again when asked (the root calls rebuild() when the accent switch or the session changes).

#include "core/theme/color_scheme.h"
#include "core/theme/theme.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tavu {

class ThemeModel : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(Theme)
  QML_SINGLETON
  Q_PROPERTY(bool dark READ dark NOTIFY changed)
  Q_PROPERTY(tavu::ColorScheme colors READ colors NOTIFY changed)
  Q_PROPERTY(tavu::ComponentTheme components READ components NOTIFY changed)
  Q_PROPERTY(tavu::SizeTheme sizes READ sizes NOTIFY changed)
  Q_PROPERTY(QColor success READ success NOTIFY changed)
  Q_PROPERTY(QColor successSoft READ successSoft NOTIFY changed)
  Q_PROPERTY(tavu::TextStyle displaySmall READ displaySmall NOTIFY changed)
  Q_PROPERTY(tavu::TextStyle headlineMedium READ headlineMedium NOTIFY changed)
  Q_PROPERTY(tavu::TextStyle headlineSmall READ headlineSmall NOTIFY changed)
  Q_PROPERTY(tavu::TextStyle titleLarge READ titleLarge NOTIFY changed)
  Q_PROPERTY(tavu::TextStyle titleMedium READ titleMedium NOTIFY changed)
  Q_PROPERTY(tavu::TextStyle titleSmall READ titleSmall NOTIFY changed)
  Q_PROPERTY(tavu::TextStyle bodyLarge READ bodyLarge NOTIFY changed)
  Q_PROPERTY(tavu::TextStyle bodyMedium READ bodyMedium NOTIFY changed)
  Q_PROPERTY(tavu::TextStyle bodySmall READ bodySmall NOTIFY changed)
  Q_PROPERTY(tavu::TextStyle labelLarge READ labelLarge NOTIFY changed)
  Q_PROPERTY(tavu::TextStyle labelMedium READ labelMedium NOTIFY changed)
  Q_PROPERTY(tavu::TextStyle labelSmall READ labelSmall NOTIFY changed)
  Q_PROPERTY(tavu::TextStyle listTitle READ listTitle NOTIFY changed)
  Q_PROPERTY(tavu::TextStyle listSubtitle READ listSubtitle NOTIFY changed)
  Q_PROPERTY(tavu::TextStyle navLabel READ navLabel NOTIFY changed)
  Q_PROPERTY(tavu::TextStyle navLabelSelected READ navLabelSelected NOTIFY changed)

 public:
  // Delegates to the scheme constructor with systemColorScheme(), so the QML-created singleton
  // follows the system's light or dark setting.
  explicit ThemeModel(QObject *parent = nullptr) : ThemeModel(systemColorScheme(), parent) {}
  // A null scheme keeps the theme light for good, yet language changes still rebuild it.
  ThemeModel(SystemColorScheme *scheme, QObject *parent = nullptr);

  // Rebuilds even when nothing changed, so every call emits changed().
  Q_INVOKABLE void rebuild();
  // For C++ readers; the referenced object is overwritten in place on each rebuild.
  const TavuTheme &theme() const { return theme_; }

  // True only for Brightness::dark; any other brightness reads as light.
  bool dark() const { return theme_.brightness == Brightness::dark; }
  ColorScheme colors() const { return theme_.colors; }
  ComponentTheme components() const { return theme_.components; }
  SizeTheme sizes() const { return theme_.sizes; }
  QColor success() const { return TavuPalette::of(theme_.brightness).success; }
  QColor successSoft() const { return TavuPalette::of(theme_.brightness).successSoft; }
  TextStyle displaySmall() const { return theme_.displaySmall; }
  TextStyle headlineMedium() const { return theme_.headlineMedium; }
  TextStyle headlineSmall() const { return theme_.headlineSmall; }
  TextStyle titleLarge() const { return theme_.titleLarge; }
  TextStyle titleMedium() const { return theme_.titleMedium; }
  TextStyle titleSmall() const { return theme_.titleSmall; }
  TextStyle bodyLarge() const { return theme_.bodyLarge; }
  TextStyle bodyMedium() const { return theme_.bodyMedium; }
  TextStyle bodySmall() const { return theme_.bodySmall; }
  TextStyle labelLarge() const { return theme_.labelLarge; }
  TextStyle labelMedium() const { return theme_.labelMedium; }
  TextStyle labelSmall() const { return theme_.labelSmall; }
  TextStyle listTitle() const { return theme_.listTitle; }
  TextStyle listSubtitle() const { return theme_.listSubtitle; }
  TextStyle navLabel() const { return theme_.navLabel; }
  TextStyle navLabelSelected() const { return theme_.navLabelSelected; }

 signals:
  void changed();

 private:
  // Not owned and never deleted here; null means always light.
  SystemColorScheme *scheme_;
  TavuTheme theme_;
};

}  // namespace tavu
