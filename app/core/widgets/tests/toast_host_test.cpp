// The toast overlay in a QML scene shows what C++ callers send through showToast: the QML
// singleton and Toasts::instance() are one object.
#include "core/widgets/tests/quick_scene.h"
#include "core/widgets/toasts.h"
#include "tests/suites/test_suite.h"

using tavu::testing::QuickScene;

class ToastHostTest : public QObject {
  Q_OBJECT

  // Whether an item under `item` (in the item tree, where a repeater puts its rows) is the toast.
  static bool shows(QQuickItem *item, const QString &message) {
    if (item->property("message").toString() == message) return true;
    for (QQuickItem *child : item->childItems())
      if (shows(child, message)) return true;
    return false;
  }
 private slots:
  void aToastFromCppShowsInTheHost() {
    QuickScene scene;
    QQuickItem *root = scene.load("import QtQuick\nimport Tavu.Widgets\nItem { ToastHost {} }");
    QVERIFY(root);
    tavu::showToast(QStringLiteral("Name saved."));
    QTRY_VERIFY(shows(root, QStringLiteral("Name saved.")));
  }
};

TAVU_TEST_MAIN(ToastHostTest)
#include "toast_host_test.moc"
