#pragma once
// The inner keyboard layer around the signed-in screens: a number typed while no text field has
// the focus goes to the dial field (through the keypad section in a narrow window), and Escape
// takes the focus out of a text field when nothing over the screen is there to close.

#include "features/shell/key_layer.h"

namespace tavu {

class TypeToDial : public KeyLayer {
  Q_OBJECT
  QML_ELEMENT

 public:
  using KeyLayer::KeyLayer;

 protected:
  bool key(const KeyPress &press) override;
};

}  // namespace tavu
