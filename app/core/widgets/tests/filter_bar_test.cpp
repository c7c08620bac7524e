// The row of pill choices: which pill is highlighted, what a tap and the arrow keys report, what a
// screen reader meets, labels and inset.
#include "core/l10n/language.h"
#include "core/widgets/tests/quick_scene.h"
#include "core/widgets/window_chrome.h"
#include "tests/suites/test_suite.h"

#include <QSignalSpy>

using tavu::testing::QuickScene;

namespace {

QByteArray bar(const QString &values, const QString &selected) {
  return QStringLiteral(R"(
import QtQuick
import Tavu.Widgets
FilterBar {
    objectName: "bar"
    readonly property var values: %1
    options: [{ value: values[0], label: "All" }, { value: values[1], label: "Missed" },
              { value: values[2], label: "Outgoing" }]
    selected: %2
    property var taps: []
    onChosen: (value) => { taps.push(value); tapsChanged(); }
}
)").arg(values, selected).toUtf8();
}

QList<bool> highlighted(const QuickScene &scene) {
  QList<bool> out;
  for (int i = 0; i < 3; ++i) {
    QQuickItem *pill = scene.find(QStringLiteral("pill%1").arg(i));
    out.append(pill && pill->property("isSelected").toBool());
  }
  return out;
}

}  // namespace

class FilterBarTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { tavu::setCurrentLanguage(tavu::AppLanguage::en); }

  void tapReportsItsValueEvenWhenSelected_data() {
    QTest::addColumn<QString>("values");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("tap");
    QTest::addColumn<QList<bool>>("highlight");
    QTest::addColumn<QVariant>("reported");
    QTest::newRow("another pill") << R"(["all", "missed", "out"])" << R"("missed")" << 0
                                  << QList<bool>{false, true, false} << QVariant(u"all"_qs);
    QTest::newRow("the selected pill") << R"(["all", "missed", "out"])" << R"("missed")" << 1
                                       << QList<bool>{false, true, false} << QVariant(u"missed"_qs);
    QTest::newRow("number values") << "[0, 1, 2]" << "2" << 2 << QList<bool>{false, false, true} << QVariant(2);
    QTest::newRow("nothing selected") << R"(["all", "missed", "out"])" << "undefined" << 2
                                      << QList<bool>{false, false, false} << QVariant(u"out"_qs);
  }
  void tapReportsItsValueEvenWhenSelected() {
    QFETCH(QString, values);
    QFETCH(QString, selected);
    QFETCH(int, tap);
    QFETCH(QList<bool>, highlight);
    QFETCH(QVariant, reported);
    QuickScene scene;
    QQuickItem *root = scene.load(bar(values, selected));
    QVERIFY(root);
    QCOMPARE(highlighted(scene), highlight);
    scene.click(scene.find(QStringLiteral("pill%1").arg(tap)));
    const QVariantList taps = root->property("taps").toList();
    QCOMPARE(taps.size(), 1);
    QCOMPARE(taps.at(0).toString(), reported.toString());
    // The bar reports; only its owner changes the selection.
    QCOMPARE(highlighted(scene), highlight);
  }

  // Left and Right choose the pill beside the one with the keyboard and move the keyboard there
  // (mirrored in a right-to-left interface); nothing lies beyond the ends.
  void arrowsChooseTheNeighbour_data() {
    QTest::addColumn<bool>("rightToLeft");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QVariantList>("reported");
    QTest::addColumn<int>("focused");
    QTest::newRow("right, right, right") << false << QList<int>{Qt::Key_Right, Qt::Key_Right, Qt::Key_Right}
                                         << QVariantList{u"missed"_qs, u"out"_qs} << 2;
    QTest::newRow("right, left, left") << false << QList<int>{Qt::Key_Right, Qt::Key_Left, Qt::Key_Left}
                                       << QVariantList{u"missed"_qs, u"all"_qs} << 0;
    QTest::newRow("right to left: left") << true << QList<int>{Qt::Key_Left}
                                         << QVariantList{u"missed"_qs} << 1;
  }
  void arrowsChooseTheNeighbour() {
    QFETCH(bool, rightToLeft);
    QFETCH(QList<int>, keys);
    QFETCH(QVariantList, reported);
    QFETCH(int, focused);
    if (rightToLeft) tavu::setCurrentLanguage(tavu::AppLanguage::fa);
    QuickScene scene;
    QQuickItem *root = scene.load(bar(R"(["all", "missed", "out"])", R"("all")"));
    QVERIFY(root);
    scene.key(Qt::Key_Tab);
    QCOMPARE(scene.view().activeFocusItem(), scene.find("pill0"));
    for (int key : keys) scene.key(Qt::Key(key));
    QCOMPARE(root->property("taps").toList(), reported);
    QCOMPARE(scene.view().activeFocusItem(), scene.find(QStringLiteral("pill%1").arg(focused)));
  }

  // A screen reader meets the pills as page tabs, the selected one selected, also after a change.
  void pillsArePageTabs() {
    QuickScene scene;
    QQuickItem *root = scene.load(bar(R"(["all", "missed", "out"])", R"("missed")"));
    QVERIFY(root);
    auto selected = [&] {
      QList<bool> out;
      for (int i = 0; i < 3; ++i) {
        QAccessibleInterface *pill = QAccessible::queryAccessibleInterface(scene.find(QStringLiteral("pill%1").arg(i)));
        if (!pill || pill->role() != QAccessible::PageTab) return QList<bool>{};
        out.append(pill->state().selected);
      }
      return out;
    };
    QCOMPARE(selected(), (QList<bool>{false, true, false}));
    root->setProperty("selected", u"out"_qs);
    QCOMPARE(selected(), (QList<bool>{false, false, true}));
  }

  void highlightFollowsTheSelection() {
    QuickScene scene;
    QQuickItem *root = scene.load(bar(R"(["all", "missed", "out"])", R"("all")"));
    QVERIFY(root);
    QQuickItem *first = scene.find("pill0");
    QQuickItem *second = scene.find("pill1");
    const QVariant selectedInk = first->property("contentItem").value<QObject *>()->property("color");
    const QVariant mutedInk = second->property("contentItem").value<QObject *>()->property("color");
    QVERIFY(selectedInk != mutedInk);
    root->setProperty("selected", u"missed"_qs);
    QCOMPARE(highlighted(scene), (QList<bool>{false, true, false}));
    QCOMPARE(second->property("contentItem").value<QObject *>()->property("color"), selectedInk);
  }

  void labelsGoThroughTheTextLabel() {
    tavu::setCurrentLanguage(tavu::AppLanguage::fa);
    QuickScene scene;
    QVERIFY(scene.load(bar(R"(["all", "missed", "out"])", R"("all")")));
    QObject *label = scene.find("pill0")->property("contentItem").value<QObject *>();
    QCOMPARE(label->property("shown").toString(), u"همه"_qs);
    QCOMPARE(label->property("label").toString(), u"All"_qs);
  }

  void rowIsInsetByTheGutterAndScrolls() {
    QuickScene scene({200, 80});
    QQuickItem *root = scene.load(bar(R"(["all", "missed", "out"])", R"("all")"));
    QVERIFY(root);
    const int gutter = tavu::gutter();
    QCOMPARE(scene.find("pill0")->mapToScene({0, 0}).x(), qreal(gutter));
    // Three pills do not fit in 200 px: the row scrolls, keeping the same inset at its end.
    QVERIFY(root->property("contentWidth").toReal() + 2 * gutter > root->width());
    QVERIFY(root->property("interactive").toBool());
    QCOMPARE(root->property("rightMargin").toReal(), qreal(gutter));
  }
};

TAVU_TEST_MAIN(FilterBarTest)
#include "filter_bar_test.moc"
