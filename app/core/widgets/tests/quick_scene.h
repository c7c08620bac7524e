#pragma once
// A small offscreen window for the tests of the QML blocks: it loads a piece of QML that imports
// the blocks' modules, shows it, and offers clicks and typing at named items.

#include <QAccessible>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <memory>

namespace tavu::testing {

class QuickScene {
 public:
  explicit QuickScene(QSize size = {420, 640}) {
    view_.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view_.resize(size);
  }

  // Loads `qml` (a whole document) as the window's content; null with the errors logged.
  QQuickItem *load(const QByteArray &qml, const QVariantMap &properties = {}) {
    QQmlComponent component(view_.engine());
    component.setData(qml, QUrl(QStringLiteral("qrc:/scene.qml")));
    if (!component.isReady()) {  // creating from a component with errors would crash
      qWarning() << component.errors();
      return nullptr;
    }
    root_.reset(qobject_cast<QQuickItem *>(component.createWithInitialProperties(properties)));
    if (!root_) {
      qWarning() << component.errors();
      return nullptr;
    }
    root_->setParentItem(view_.contentItem());
    root_->setSize(view_.size());
    view_.show();
    if (!QTest::qWaitForWindowExposed(&view_)) return nullptr;
    view_.requestActivate();
    if (!QTest::qWaitForWindowActive(&view_)) return nullptr;
    return root_.get();
  }

  QQuickView &view() { return view_; }
  QQuickItem *root() const { return root_.get(); }
  void drop() { root_.reset(); }

  // Searches the object tree and the visual tree (the delegates of views live only in the latter).
  template <typename T = QQuickItem>
  T *find(const QString &name) const {
    return root_ ? qobject_cast<T *>(findIn(root_.get(), name)) : nullptr;
  }
  // The same search below another item (a popup's content lives outside the root's tree).
  template <typename T = QQuickItem>
  static T *findUnder(QQuickItem *item, const QString &name) {
    return item ? qobject_cast<T *>(findIn(item, name)) : nullptr;
  }

  // The first visible item whose accessible name is `name`, as a screen reader finds it.
  QQuickItem *findAccessible(const QString &name) const { return root_ ? accessibleIn(root_.get(), name) : nullptr; }

  static QPoint centreOf(const QQuickItem *item) {
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
  }
  void click(const QQuickItem *item) { QTest::mouseClick(&view_, Qt::LeftButton, {}, centreOf(item)); }
  void type(const QString &text) {
    for (QChar c : text) QTest::keyClick(&view_, c.toLatin1());
  }
  void key(Qt::Key key) { QTest::keyClick(&view_, key); }

 private:
  static QObject *findIn(QQuickItem *item, const QString &name) {
    if (item->objectName() == name) return item;
    if (QObject *found = item->findChild<QObject *>(name)) return found;
    for (QQuickItem *child : item->childItems()) {
      if (QObject *found = findIn(child, name)) return found;
    }
    return nullptr;
  }

  static QQuickItem *accessibleIn(QQuickItem *item, const QString &name) {
    if (!item->isVisible()) return nullptr;
    const QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(item);
    if (accessible && accessible->text(QAccessible::Name) == name) return item;
    for (QQuickItem *child : item->childItems()) {
      if (QQuickItem *found = accessibleIn(child, name)) return found;
    }
    return nullptr;
  }

  QQuickView view_;
  std::unique_ptr<QQuickItem> root_;
};

}  // namespace tavu::testing
