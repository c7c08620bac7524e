#pragma once
// The outer keyboard layer around the signed-in screens: Ctrl key combinations for navigation,
// the window and the current call, while the keyboard focus is inside the layer. Only in the
// desktop flavour; otherwise it is only its children. Its table is built again whenever the
// current call or the language changes.

#include "features/shell/key_layer.h"
#include "features/shell/shortcut_table.h"

namespace tavu {

class AppShortcuts : public KeyLayer {
  Q_OBJECT
  QML_ELEMENT

 public:
  explicit AppShortcuts(QQuickItem *parent = nullptr);

 protected:
  bool acts() const override;
  void shown() override;
  bool key(const KeyPress &press) override;
  void componentComplete() override;

 private:
  void followCall();

  ShortcutTable table_;
};

}  // namespace tavu
