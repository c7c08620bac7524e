// The floating bar's clearance as the items inside the mark read it: the nearest mark's value,
// 0 outside, following changes of the value and of the item's place.

#include "core/navigation/floating_nav.h"
#include "tests/suites/test_suite.h"

#include <QTest>

using namespace tavu;

class FloatingNavTest : public QObject {
  Q_OBJECT

 private slots:
  void theNearestMarkAboveGivesTheClearance() {
    QQuickItem root;
    FloatingNav outer;
    outer.setParentItem(&root);
    outer.setClearance(76);
    FloatingNav inner;
    inner.setParentItem(&outer);
    inner.setClearance(20);
    QQuickItem list;
    list.setParentItem(&outer);
    QQuickItem row;
    row.setParentItem(&list);

    QCOMPARE(FloatingNav::of(&row), 76.0);
    QCOMPARE(FloatingNav::of(&root), 0.0);
    FloatingNavAttached *attached = FloatingNav::qmlAttachedProperties(&row);  // owned by the row
    QCOMPARE(attached->clearance(), 76.0);

    outer.setClearance(90);
    QCOMPARE(attached->clearance(), 90.0);

    list.setParentItem(&inner);  // moved under the inner mark
    QCOMPARE(attached->clearance(), 20.0);
    list.setParentItem(&root);  // and out of every mark
    QCOMPARE(attached->clearance(), 0.0);
    outer.setClearance(10);
    QCOMPARE(attached->clearance(), 0.0);
  }
};

TAVU_TEST_MAIN(FloatingNavTest)
#include "floating_nav_test.moc"
