// The pull-down refresh block with real drags on an offscreen window: what starts a refresh, how
// long the spinner stays, and that only the wrapped list's own movement counts.
#include "core/widgets/pull_refresh.h"
#include "core/widgets/tests/quick_scene.h"

#include <QCoro/QCoroQml>
#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>
#include <QSignalSpy>

Q_IMPORT_QML_PLUGIN(Tavu_WidgetsPlugin)
Q_IMPORT_QML_PLUGIN(Tavu_L10nPlugin)
Q_IMPORT_QML_PLUGIN(Tavu_ThemePlugin)

using tavu::PullRefresh;
using tavu::testing::QuickScene;

namespace {

// What a C++ view-model hands its screen: a task that completes when the reload has.
class Reload : public QObject {
  Q_OBJECT
 public:
  int runs = 0;
  Q_INVOKABLE QCoro::QmlTask start() { return run(); }
  void complete() { emit completed(); }
 signals:
  void completed();

 private:
  QCoro::Task<> run() {
    ++runs;
    co_await qCoro(this, &Reload::completed);
  }
};

// The first row of the list is a scrollable of its own, 200 px high.
const QByteArray kScene = R"(
import QtQuick
import Tavu.Widgets
PullToRefresh {
    id: root
    property var reload: null
    property int promised: 0
    property var settle: null
    refresh: reload ? () => reload.start()
                    : () => { promised++; return new Promise((resolve) => { root.settle = resolve; }); }
    function complete() { root.settle(); }
    list: ListView {
        objectName: "list"
        model: 30
        delegate: Item {
            required property int index
            width: ListView.view.width
            height: index === 0 ? 200 : 48
            Flickable {
                objectName: "nested"
                visible: parent.index === 0
                anchors.fill: parent
                contentHeight: 600
            }
        }
    }
}
)";

}  // namespace

class PullToRefreshTest : public QObject {
  Q_OBJECT

  // Presses at `from`, drags straight down by `by` in small steps and releases there.
  static void dragDown(QuickScene &scene, QPoint from, int by) {
    QTest::mousePress(&scene.view(), Qt::LeftButton, {}, from);
    for (int moved = 8; moved <= by; moved += 8) {
      QTest::mouseMove(&scene.view(), from + QPoint(0, moved), 16);
    }
    QTest::mouseRelease(&scene.view(), Qt::LeftButton, {}, from + QPoint(0, by), 16);
  }

 private slots:
  void initTestCase() { QCoro::Qml::registerTypes(); }

  void dragStartsARefresh_data() {
    QTest::addColumn<int>("startY");
    QTest::addColumn<int>("distance");
    QTest::addColumn<int>("refreshes");
    QTest::addColumn<int>("ticks");
    QTest::newRow("short pull") << 240 << 48 << 0 << 0;
    QTest::newRow("long pull") << 240 << 360 << 1 << 1;
    // The inner scrollable, scrolled down 300 px, moves back by the drag; the list stays.
    QTest::newRow("scrolling the nested scrollable") << 40 << 200 << 0 << 0;
  }
  void dragStartsARefresh() {
    QFETCH(int, startY);
    QFETCH(int, distance);
    QFETCH(int, refreshes);
    QFETCH(int, ticks);
    QuickScene scene;
    QQuickItem *root = scene.load(kScene);
    QVERIFY(root);
    auto *pull = root->findChild<PullRefresh *>();
    QVERIFY(pull);
    QSignalSpy ticked(pull, &PullRefresh::ticked);
    QQuickItem *nested = scene.find("nested");
    nested->setProperty("contentY", 300);
    dragDown(scene, {200, startY}, distance);
    QCOMPARE(root->property("promised").toInt(), refreshes);
    QCOMPARE(ticked.size(), ticks);
    QCOMPARE(root->property("refreshing").toBool(), refreshes > 0);
    QCOMPARE(scene.find("refreshIndicator")->isVisible(), refreshes > 0);
    if (refreshes == 0) {
      // The drag did move the inner scrollable when it started on it.
      QCOMPARE(nested->property("contentY").toReal() < 300, startY < 200);
      return;
    }
    // The spinner stays until the promise settles.
    QTRY_VERIFY(!scene.find("list")->property("moving").toBool());
    QVERIFY(root->property("refreshing").toBool());
    QMetaObject::invokeMethod(root, "complete");
    QTRY_VERIFY(!root->property("refreshing").toBool());
    QVERIFY(!scene.find("refreshIndicator")->isVisible());
  }

  void spinnerWaitsForAViewModelTask() {
    Reload reload;
    QuickScene scene;
    QQuickItem *root = scene.load(kScene, {{QStringLiteral("reload"), QVariant::fromValue(&reload)}});
    QVERIFY(root);
    dragDown(scene, {200, 240}, 360);
    QCOMPARE(reload.runs, 1);
    QVERIFY(root->property("refreshing").toBool());
    // Pulling again while it runs starts nothing.
    QTRY_VERIFY(!scene.find("list")->property("moving").toBool());
    dragDown(scene, {200, 240}, 360);
    QCOMPARE(reload.runs, 1);
    reload.complete();
    QTRY_VERIFY(!root->property("refreshing").toBool());
  }
};

QTEST_MAIN(PullToRefreshTest)
#include "pull_to_refresh_test.moc"
