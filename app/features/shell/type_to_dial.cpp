/*
 * Applies the type-to-dial rules as a keyboard layer: each key press is judged from the current
 * focus, whether a call exists and the window width, and the chosen step either passes the key on,
 * takes the focus out of a text field, or hands the typed character to dialing.
 */
#include "features/shell/type_to_dial.h"

#include "core/sip/sip_providers.h"
#include "features/shell/key_actions.h"
#include "features/shell/key_focus.h"
#include "features/shell/type_to_dial_rules.h"
#include "platform/state/state.h"

#include <QQuickWindow>

namespace tavu {

bool TypeToDial::key(const KeyPress &press) {
  const FocusPlace place = focusPlace(*this);
  // callListed is true whenever the current-call provider holds a value, so while a call exists
  // typed digits pass through instead of starting a new dial.
  const TypeToDialState around{place.inTextField, place.overLayer, container()->read(currentCallProvider).has_value(),
                               window()->width()};
  const TypeToDialStep step = typeToDialStep(press, around);
  switch (step) {
    case TypeToDialStep::Pass:
      return false;
    case TypeToDialStep::LeaveField:
      // The layer takes the active focus itself, which is what takes it away from the text field.
      forceActiveFocus(Qt::OtherFocusReason);
      return true;
    case TypeToDialStep::Dial:
    case TypeToDialStep::KeypadFirst:
      // Both dialing steps share one call; only KeypadFirst passes true, so the keypad section
      // opens before the text is placed.
      dialTyped(*container(), press.text, step == TypeToDialStep::KeypadFirst);
      return true;
  }
  return false;
}

}  // namespace tavu

#include "moc_type_to_dial.cpp"
