#pragma once
// The mark around a narrow window's section content that tells what lies inside it how much of
// its bottom a floating tab bar covers. Any item reads the nearest one's clearance through the
// attached property FloatingNav.clearance (0 outside every FloatingNav); lists add it below their
// last item, the phone panel to its bottom inset.

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace tavu {

class FloatingNav;

class FloatingNavAttached : public QObject {
  Q_OBJECT
  Q_PROPERTY(qreal clearance READ clearance NOTIFY clearanceChanged)

 public:
  explicit FloatingNavAttached(QObject *owner);
  qreal clearance() const { return clearance_; }

 signals:
  void clearanceChanged();

 private:
  // Follows the item's chain of parents up to the nearest FloatingNav.
  void track();
  void update();

  QPointer<QQuickItem> item_;
  QPointer<FloatingNav> nav_;
  std::vector<QMetaObject::Connection> connections_;
  qreal clearance_ = 0;
};

class FloatingNav : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  QML_ATTACHED(FloatingNavAttached)
  Q_PROPERTY(qreal clearance READ clearance WRITE setClearance NOTIFY clearanceChanged)

 public:
  using QQuickItem::QQuickItem;
  qreal clearance() const { return clearance_; }
  void setClearance(qreal clearance);

  // The clearance of the nearest FloatingNav at or above `item`; 0 when there is none.
  static qreal of(const QQuickItem *item);
  static FloatingNavAttached *qmlAttachedProperties(QObject *object) { return new FloatingNavAttached(object); }

 signals:
  void clearanceChanged();

 private:
  qreal clearance_ = 0;
};

}  // namespace tavu
