#pragma once
// A key event as the keyboard layers judge it: the key, the text it types, the modifiers held,
// whether it is a repeat of a held key and whether it is the key going down.

#include <QString>
#include <Qt>

class QKeyEvent;

namespace tavu {

struct KeyPress {
  int key = 0;  // Qt::Key
  QString text;
  Qt::KeyboardModifiers modifiers;
  bool repeat = false;
  bool down = true;
};

KeyPress keyPressOf(const QKeyEvent &event);

}  // namespace tavu
