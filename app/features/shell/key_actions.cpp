/*
 * Turns shortcut actions and typed dial characters into calls on the run's providers. The desktop
 * shell shows, hides or quits the window, and the section controller switches sections. Focus
 * requests go to the dial field or a search box, and call verbs go to the SIP service with the
 * action's call id. Only reload is asynchronous; it runs detached, and its failure is only logged.
 */
#include "features/shell/key_actions.h"

#include "core/call_ui/dialer_providers.h"
#include "core/navigation/navigation.h"
#include "core/sip/sip_providers.h"
#include "features/shell/desktop_shell.h"
#include "platform/async/detach_task.h"
#include "platform/state/state.h"

#include <QLoggingCategory>

namespace tavu {
namespace {

Q_LOGGING_CATEGORY(lcKeys, "tavu.root.keys")

void goTo(state::Container &container, AppSection section) {
  container.notifier(desktopModeProvider).showWindow();
  container.notifier(sectionProvider).set(section);
}

}  // namespace

void runShortcut(state::Container &container, const ShortcutAction &action) {
  using Verb = ShortcutAction::Verb;
  SectionController &sections = container.notifier(sectionProvider);
  switch (action.verb) {
    case Verb::GoTo:
      goTo(container, action.section);
      return;
    case Verb::NewCall:
      goTo(container, AppSection::Keypad);
      // The focus request follows the section change, so it reaches the keypad's dial field.
      container.read(dialerFocusProvider)->request();
      return;
    case Verb::Find: {
      container.notifier(desktopModeProvider).showWindow();
      // The searched section is derived from the one now shown and is made current before its box
      // is asked for focus.
      const AppSection box = searchSectionFrom(sections.state());
      sections.set(box);
      container.read(searchFocusProvider(box))->request();  // waits until the box exists
      return;
    }
    case Verb::Reload:
      // The section shown at the moment of the shortcut is the one reloaded.
      detachTask(lcKeys, "reload failed", reloadSection(container, sections.state()));
      return;
    case Verb::HideWindow:
      container.notifier(desktopModeProvider).hideToTray();
      return;
    case Verb::Quit:
      container.notifier(desktopModeProvider).quit();
      return;
    case Verb::Answer:
      container.read(sipServiceProvider)->answer(action.callId);
      return;
    case Verb::HangUp:
      container.read(sipServiceProvider)->hangup(action.callId);
      return;
    case Verb::SetMuted:
      container.read(sipServiceProvider)->setMuted(action.callId, action.on);
      return;
    case Verb::SetHeld:
      container.read(sipServiceProvider)->setHeld(action.callId, action.on);
      return;
  }
}

void dialTyped(state::Container &container, const QString &character, bool keypadFirst) {
  DialerInput *input = container.read(dialerInputProvider);
  // Without keypadFirst the section is left as it is.
  if (!keypadFirst) {
    input->type(character);
    return;
  }
  container.notifier(sectionProvider).set(AppSection::Keypad);
  input->typeWhenRead(character);
}

}  // namespace tavu
