// The pull-down refresh block with real drags on an offscreen window: what starts a refresh, how
// long the spinner stays, and that only the wrapped list's own movement counts.
#include "core/widgets/pull_refresh.h"
#include "core/widgets/tests/quick_scene.h"
#include "tests/suites/test_suite.h"

#include <QCoro/QCoroQml>
#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>
#include <QSignalSpy>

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

// The fourth row of the list (from 144 px down) is a scrollable of its own, 200 px high.
// A ListView only estimates its height from the rows it has made, and it makes the rows beyond
// the view asynchronously, in the window's idle time between frames; with rows of two heights
// each new estimate during a drag puts the list back to its top and restarts the pull from there.
// The cache buffer covers every row, and a drag waits until all are made, so the list's height is
// known and a pull moves it by the same distance however the frames fall.
constexpr qreal kListHeight = 29 * 48 + 200;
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
        cacheBuffer: 2000
        delegate: Item {
            required property int index
            width: ListView.view.width
            height: index === 3 ? 200 : 48
            Flickable {
                objectName: parent.index === 3 ? "nested" : ""
                visible: parent.index === 3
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

  // Presses at `from`, drags straight down by `by` in small steps and releases there. Past its
  // top the list follows the drag only part of the way, so a long pull goes on down until the
  // list stands `hold` px beyond its top.
  static bool dragDown(QuickScene &scene, QPoint from, int by, qreal hold = 0) {
    QQuickItem *list = scene.find("list");
    auto beyondTop = [list] { return -list->property("verticalOvershoot").toReal(); };
    if (!QTest::qWaitFor([list] { return qFuzzyCompare(list->property("contentHeight").toReal(), kListHeight); })) {
      qWarning() << "the list's rows are not all made:" << list->property("contentHeight");
      return false;
    }
    QTest::mousePress(&scene.view(), Qt::LeftButton, {}, from);
    int moved = 0;
    while (moved < by || (beyondTop() < hold && from.y() + moved < scene.view().height() - 8)) {
      moved += 8;
      QTest::mouseMove(&scene.view(), from + QPoint(0, moved), 16);
    }
    const bool held = beyondTop() >= hold;
    QTest::mouseRelease(&scene.view(), Qt::LeftButton, {}, from + QPoint(0, moved), 16);
    return held;
  }

 private slots:
  void initTestCase() { QCoro::Qml::registerTypes(); }

  void dragStartsARefresh_data() {
    QTest::addColumn<int>("startY");
    QTest::addColumn<int>("distance");
    QTest::addColumn<int>("refreshes");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<qreal>("hold");
    QTest::newRow("short pull") << 40 << 48 << 0 << 0 << qreal(0);
    QTest::newRow("long pull") << 40 << 200 << 1 << 1 << qreal(100);
    // The inner scrollable, scrolled down 300 px, moves back by the drag; the list stays.
    QTest::newRow("scrolling the nested scrollable") << 200 << 200 << 0 << 0 << qreal(0);
  }
  void dragStartsARefresh() {
    QFETCH(int, startY);
    QFETCH(int, distance);
    QFETCH(int, refreshes);
    QFETCH(int, ticks);
    QFETCH(qreal, hold);
    QuickScene scene;
    QQuickItem *root = scene.load(kScene);
    QVERIFY(root);
    auto *pull = root->findChild<PullRefresh *>();
    QVERIFY(pull);
    QSignalSpy ticked(pull, &PullRefresh::ticked);
    QQuickItem *nested = scene.find("nested");
    nested->setProperty("contentY", 300);
    QVERIFY(dragDown(scene, {200, startY}, distance, hold));
    QCOMPARE(root->property("promised").toInt(), refreshes);
    QCOMPARE(ticked.size(), ticks);
    QCOMPARE(root->property("refreshing").toBool(), refreshes > 0);
    QCOMPARE(scene.find("refreshIndicator")->isVisible(), refreshes > 0);
    if (refreshes == 0) {
      // The drag did move the inner scrollable when it started on it.
      QCOMPARE(nested->property("contentY").toReal() < 300, startY >= 144 && startY < 344);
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
    QVERIFY(dragDown(scene, {200, 40}, 200, 100));
    QCOMPARE(reload.runs, 1);
    QVERIFY(root->property("refreshing").toBool());
    // Pulling again while it runs starts nothing.
    QTRY_VERIFY(!scene.find("list")->property("moving").toBool());
    QVERIFY(dragDown(scene, {200, 40}, 200, 100));
    QCOMPARE(reload.runs, 1);
    reload.complete();
    QTRY_VERIFY(!root->property("refreshing").toBool());
  }
};

TAVU_TEST_MAIN(PullToRefreshTest)
#include "pull_to_refresh_test.moc"
