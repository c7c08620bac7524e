/*
 * Defines the navigation providers and reloadSection, which maps a section to the server providers
 * behind it, invalidates each one and then awaits its fresh load.
 */
#include "core/navigation/navigation.h"

#include "core/data/directory_provider.h"
#include "core/data/feedback_provider.h"
#include "core/data/history_controller.h"
#include "core/data/voicemail_provider.h"

namespace tavu {

const state::NotifierProvider<SectionController> sectionProvider(QStringLiteral("sectionProvider"));

const state::ProviderFamily<FocusRequest *, AppSection> searchFocusProvider(
    QStringLiteral("searchFocusProvider"), [](state::Ref &ref, const AppSection &) {
      auto *request = new FocusRequest;
      // The request is deleted when the provider's entry is disposed.
      ref.onDispose([request] { delete request; });
      return request;
    });

namespace {

template <class P>
QCoro::Task<> invalidateAndWait(state::Container &container, const P &provider) {
  // Invalidating before awaiting makes the awaited future the new load, not the old result.
  container.invalidate(provider);
  co_await container.future(provider);
}

}  // namespace

QCoro::Task<> reloadSection(state::Container &container, AppSection section) {
  switch (section) {
    case AppSection::Recents: co_await invalidateAndWait(container, historyProvider); break;
    case AppSection::Contacts: co_await invalidateAndWait(container, directoryProvider); break;
    case AppSection::Voicemail:
      co_await invalidateAndWait(container, voicemailProvider);
      // Feedback is reloaded only after voicemail has loaded; a failed voicemail load throws
      // before feedback is touched.
      co_await invalidateAndWait(container, feedbackProvider);
      break;
    case AppSection::Keypad:
    case AppSection::Settings: break;
  }
}

QCoro::Task<> reloadSection(state::Ref &ref, AppSection section) { return reloadSection(ref.container(), section); }

}  // namespace tavu
