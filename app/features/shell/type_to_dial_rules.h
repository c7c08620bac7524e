#pragma once
// What type-to-dial does with a key: a number typed anywhere outside a text field goes to the dial
// field; Escape takes the keyboard out of a text field unless something over the screen (a
// dialog, a menu) is there to close.

#include "features/shell/key_press.h"

namespace tavu {

// From this window width on the dial field is always on screen, beside the section.
inline constexpr int kDialerBesideWidth = 900;

// What is around the key when it comes.
struct TypeToDialState {
  bool inTextField = false;  // the focused control is an editable text or lies inside one
  bool somethingToClose = false;  // the focus lies in a dialog or menu over the screen
  bool callListed = false;
  int windowWidth = 0;
};

enum class TypeToDialStep {
  Pass,         // not taken: the focused control and the shortcuts get the key
  LeaveField,   // taken: the text field loses the focus
  Dial,         // taken: the key's text goes to the dial field at once
  KeypadFirst,  // taken: the keypad section first, the text once its dial field exists
};

TypeToDialStep typeToDialStep(const KeyPress &press, const TypeToDialState &state);

}  // namespace tavu
