#pragma once
// The shared navigation state of the window: the current section of the home shell, one pending
// focus request per section's search box, and the reload of a section's server data. Every part
// of the window that switches sections sets sectionProvider's state directly.

#include "core/navigation/app_section.h"
#include "core/navigation/focus_request.h"
#include "platform/state/state.h"

#include <qcoro/qcorotask.h>

namespace tavu {

// The current section; the call history first. It lives for the run, so the section survives a
// sign-out and the next sign-in.
class SectionController : public state::Notifier<AppSection> {
 public:
  AppSection build(state::Ref &) override { return AppSection::Recents; }
  void set(AppSection section) { setState(section); }
};

extern const state::NotifierProvider<SectionController> sectionProvider;

// The focus request of each section's search box; each lives for the run.
extern const state::ProviderFamily<FocusRequest *, AppSection> searchFocusProvider;

// Loads the server data behind `section` again and completes once it is loaded: the call history,
// the directory, or the voicemail list and then the feedback list (invalidated, then waited for); the keypad and the settings
// have none. A failed load throws its error (TavuApiException).
QCoro::Task<> reloadSection(state::Container &container, AppSection section);
QCoro::Task<> reloadSection(state::Ref &ref, AppSection section);

}  // namespace tavu
