#pragma once
// Which sections the home shell lists and which one it shows, what fills a narrow window, and the
// badge each section carries.

#include "core/navigation/app_section.h"

#include <QList>

namespace tavu {

// From this width on the shell lays out a sidebar, the section and the dialer column side by side.
inline constexpr int kWideShellFrom = 900;

// A session has server features when it has both an API client and a profile.
QList<AppSection> listedSections(bool wide, bool serverFeatures);
// The current section when it is listed, else the first listed one; in a narrow window without
// server features every section but the settings shows as the keypad.
AppSection shownSection(AppSection current, bool wide, bool serverFeatures);

// What fills a narrow window: the keypad page, the call, or a section above the tab bar.
enum class NarrowFace { KeypadPage, Call, Section };
NarrowFace narrowFace(AppSection current, bool serverFeatures, bool callListed);
// The floating dial button stands over the call history and the directory of a narrow window.
bool showsDialButton(NarrowFace face, AppSection shown);

struct BadgeCounts {
  int unreadVoicemail = 0;
  int unreadFeedback = 0;
  int unreadChat = 0;
  int unseenMissed = 0;
};
// The inbox counts voicemail, feedback and chat; the call history the missed calls not yet seen.
int sectionBadge(AppSection section, const BadgeCounts &counts);

}  // namespace tavu
