#pragma once
// The common part of the keyboard layers around the signed-in screens: an item whose children
// are the screen, which sees every key press and release of its window before the focused control
// does, from when it is first shown in the window until it leaves it. Of several layers in one
// window the newest sees a key first, and a key it takes reaches no other.

#include "features/shell/key_press.h"

#include <QPointer>
#include <QQuickItem>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

namespace tavu {

namespace state {
class Container;
}

class KeyLayer : public QQuickItem {
  Q_OBJECT
  QML_ANONYMOUS

 public:
  explicit KeyLayer(QQuickItem *parent = nullptr);
  ~KeyLayer() override;

 protected:
  // The run's container, once the layer is complete in a QML engine that has one.
  state::Container *container() const { return container_; }
  // Whether the layer takes keys at all (it is then only its children).
  virtual bool acts() const { return true; }
  // The layer was first shown in a window and sees its keys from now on.
  virtual void shown() {}
  // A key of the window; true when the layer took it (no one else sees it then).
  virtual bool key(const KeyPress &press) = 0;

  void componentComplete() override;
  void itemChange(ItemChange change, const ItemChangeData &data) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void follow();
  void filter(QWindow *window);

  QPointer<state::Container> container_;
  QPointer<QWindow> filtered_;
};

}  // namespace tavu
