/*
 * Decides type-to-dial's step for one key press from the press and the state handed in alone; it
 * reads no focus or window itself, and the caller acts on the step it returns.
 */
#include "features/shell/type_to_dial_rules.h"

namespace tavu {
namespace {

// Exactly one of 0 to 9, "+", "*" or "#": other digits (Persian ones too) are not dial keys.
bool dialCharacter(const QString &text) {
  if (text.size() != 1) return false;
  const char16_t c = text.front().unicode();
  return (c >= u'0' && c <= u'9') || c == u'+' || c == u'*' || c == u'#';
}

}  // namespace

TypeToDialStep typeToDialStep(const KeyPress &press, const TypeToDialState &state) {
  // Releases and auto-repeats always pass, so holding down a digit dials it once.
  if (!press.down || press.repeat) return TypeToDialStep::Pass;
  if (press.key == Qt::Key_Escape && state.inTextField)
    return state.somethingToClose ? TypeToDialStep::Pass : TypeToDialStep::LeaveField;
  // Shift is not in the mask, so a "+", "*" or "#" typed with Shift still dials.
  if (press.modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return TypeToDialStep::Pass;
  if (!dialCharacter(press.text) || state.inTextField || state.callListed) return TypeToDialStep::Pass;
  // At a width of 900 the dial field is already beside the section and gets the key at once; at
  // 899 the keypad section has to open first.
  return state.windowWidth >= kDialerBesideWidth ? TypeToDialStep::Dial : TypeToDialStep::KeypadFirst;
}

}  // namespace tavu
