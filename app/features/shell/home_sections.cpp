/*
 * These are pure functions of the width class, the server features and the call. The home shell's
 * view-model uses them to list sections, pick the shown one and the narrow face, and add up
 * badges.
 */
#include "features/shell/home_sections.h"

namespace tavu {

QList<AppSection> listedSections(bool wide, bool serverFeatures) {
  QList<AppSection> sections;
  // For example, a narrow window without server features lists Keypad and Settings, and a wide one
  // lists only Settings. With server features both list Recents, Contacts, Voicemail and Settings.
  if (!wide && !serverFeatures) sections << AppSection::Keypad;
  if (serverFeatures) sections << AppSection::Recents << AppSection::Contacts << AppSection::Voicemail;
  sections << AppSection::Settings;
  return sections;
}

AppSection shownSection(AppSection current, bool wide, bool serverFeatures) {
  if (!wide && !serverFeatures) return current == AppSection::Settings ? AppSection::Settings : AppSection::Keypad;
  const QList<AppSection> listed = listedSections(wide, serverFeatures);
  // Settings is appended in every case, so the list always has a first entry.
  return listed.contains(current) ? current : listed.first();
}

NarrowFace narrowFace(AppSection current, bool serverFeatures, bool callListed) {
  // The keypad page needs the keypad section, server features and no call. Otherwise a listed call
  // takes the window.
  if (current == AppSection::Keypad && serverFeatures && !callListed) return NarrowFace::KeypadPage;
  if (callListed) return NarrowFace::Call;
  return NarrowFace::Section;
}

bool showsDialButton(NarrowFace face, AppSection shown) {
  return face == NarrowFace::Section && (shown == AppSection::Recents || shown == AppSection::Contacts);
}

int sectionBadge(AppSection section, const BadgeCounts &counts) {
  switch (section) {
    case AppSection::Voicemail: return counts.unreadVoicemail + counts.unreadFeedback + counts.unreadChat;
    case AppSection::Recents: return counts.unseenMissed;
    case AppSection::Keypad:
    case AppSection::Contacts:
    case AppSection::Settings: break;
  }
  return 0;
}

}  // namespace tavu
