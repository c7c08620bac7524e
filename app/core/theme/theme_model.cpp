/*
 * Keeps one built theme and rebuilds it from the scheme's brightness, light when there is no
 * scheme, whenever the scheme or the display language changes, emitting changed() each time.
 */
#include "core/theme/theme_model.h"

#include "core/l10n/language.h"

namespace tavu {

ThemeModel::ThemeModel(SystemColorScheme *scheme, QObject *parent) : QObject(parent), scheme_(scheme) {
  theme_ = tavuTheme(scheme_ ? scheme_->brightness() : Brightness::light);
  if (scheme_) connect(scheme_, &SystemColorScheme::changed, this, &ThemeModel::rebuild);
  connect(&displayLanguageSignals(), &DisplayLanguageSignals::changed, this, &ThemeModel::rebuild);
}

void ThemeModel::rebuild() {
  theme_ = tavuTheme(scheme_ ? scheme_->brightness() : Brightness::light);
  emit changed();
}

}  // namespace tavu

#include "moc_theme_model.cpp"
