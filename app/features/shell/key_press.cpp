/*
 * Copies a Qt key event into a KeyPress, with down true only for a press.
 */
#include "features/shell/key_press.h"

#include <QKeyEvent>

namespace tavu {

KeyPress keyPressOf(const QKeyEvent &event) {
  return {event.key(), event.text(), event.modifiers(), event.isAutoRepeat(), event.type() == QEvent::KeyPress};
}

}  // namespace tavu
