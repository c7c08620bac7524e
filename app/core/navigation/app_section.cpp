/*
 * Maps each home-shell section to its label passed through uiText, so Recents shows as "Calls" and
 * Voicemail as "Inbox".
 */
#include "core/navigation/app_section.h"

#include "core/l10n/ui_text.h"

namespace tavu {

QString sectionLabel(AppSection section) {
  switch (section) {
    case AppSection::Keypad: return tavu::uiText(QStringLiteral("Keypad"));
    case AppSection::Recents: return tavu::uiText(QStringLiteral("Calls"));
    case AppSection::Contacts: return tavu::uiText(QStringLiteral("Contacts"));
    case AppSection::Voicemail: return tavu::uiText(QStringLiteral("Inbox"));
    case AppSection::Settings: return tavu::uiText(QStringLiteral("Settings"));
  }
  // Reached only for a value outside the enum, which gets an empty label.
  return {};
}

}  // namespace tavu

#include "moc_app_section.cpp"
