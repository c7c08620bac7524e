// The app's own window frame on an offscreen window over a fake window manager: in the desktop
// flavour the caption buttons minimise, maximise and restore, and close only asks the window to
// close; a double-click on a drag area maximises and a second one restores; under the test
// harness the strip and its buttons are empty, drag areas are plain and the page inset is 16.
#include "core/widgets/tests/quick_scene.h"
#include "core/widgets/window_chrome.h"
#include "platform/window/testing/fake_window_manager.h"
#include "tests/suites/test_suite.h"

#include <QTest>

using tavu::testing::QuickScene;

namespace {

const QByteArray kChromeScene = R"(
import QtQuick
import Tavu.Widgets
Item {
    property int gutter: WindowChrome.gutter
    property bool glass: WindowChrome.hasWindowGlass
    TitleBarSpacer {
        objectName: "titleBar"
        width: 400; height: 40
        buttons: true
    }
}
)";

}  // namespace

class WindowChromeTest : public QObject {
  Q_OBJECT

  tavu::platform::testing::FakeWindowManager window;
  std::unique_ptr<QuickScene> scene;

  void load(bool desktop) {
    tavu::setDesktopFlavour(desktop);
    scene = std::make_unique<QuickScene>(QSize{400, 200});
    QVERIFY(scene->load(kChromeScene));
  }
  void doubleClickTitleBar() {
    QTest::mouseDClick(&scene->view(), Qt::LeftButton, {}, QPoint(60, 20));
  }

 private slots:
  void init() {
    tavu::setMainWindow(&window);
    window.ops.clear();
  }
  void cleanup() {
    scene.reset();
    tavu::setMainWindow(nullptr);
    tavu::setDesktopFlavour(false);
  }

  void desktopButtonsAndDragArea() {
    load(true);
    QCOMPARE(scene->root()->property("gutter").toInt(), 24);
    QCOMPARE(scene->root()->property("glass").toBool(), false);
    QVERIFY(scene->find(QStringLiteral("titleBar"))->isVisible());

    QQuickItem *minimize = scene->findAccessible(QStringLiteral("minimize"));
    QQuickItem *maximize = scene->findAccessible(QStringLiteral("maximize"));
    QQuickItem *close = scene->findAccessible(QStringLiteral("close"));
    QVERIFY(minimize && maximize && close);
    // In this order, left to right, at the strip's top-right corner.
    QVERIFY(minimize->mapToScene({}).x() < maximize->mapToScene({}).x());
    QVERIFY(maximize->mapToScene({}).x() < close->mapToScene({}).x());
    QCOMPARE(close->mapToScene({close->width(), 0}).x(), 400.0);

    scene->click(maximize);
    QVERIFY(window.isMaximized());
    QQuickItem *restore = scene->findAccessible(QStringLiteral("restore"));
    QVERIFY(restore);
    scene->click(restore);
    QVERIFY(!window.isMaximized());
    scene->click(minimize);
    QVERIFY(window.isMinimized());
    window.restore();

    // Closing only asks; the desktop shell decides what a close does.
    window.ops.clear();
    scene->click(close);
    QCOMPARE(window.ops, QStringList{QStringLiteral("close")});

    doubleClickTitleBar();
    QVERIFY(window.isMaximized());
    doubleClickTitleBar();
    QVERIFY(!window.isMaximized());
  }

  void underTheTestHarnessTheChromeIsEmpty() {
    load(false);
    QCOMPARE(scene->root()->property("gutter").toInt(), 16);
    QQuickItem *bar = scene->find(QStringLiteral("titleBar"));
    QVERIFY(!bar->isVisible());
    QCOMPARE(bar->implicitHeight(), 0.0);
    QVERIFY(!scene->findAccessible(QStringLiteral("close")));
    window.ops.clear();
    doubleClickTitleBar();
    QVERIFY(window.ops.isEmpty());
  }
};

TAVU_TEST_MAIN(WindowChromeTest)
#include "window_chrome_test.moc"
