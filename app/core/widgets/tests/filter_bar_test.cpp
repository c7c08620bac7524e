// The row of pill choices: which pill is highlighted, what a tap and the arrow keys report, what a
// screen reader meets, labels and inset.
#include "core/l10n/language.h"
#include "core/widgets/option_list.h"
#include "core/widgets/tests/quick_scene.h"
#include "core/widgets/window_chrome.h"
#include "tests/suites/test_suite.h"

#include <QSignalSpy>

using tavu::testing::QuickScene;

namespace {

// A FilterBar whose taps property records each value chosen() reports, in order; calling
// tapsChanged() makes QML see the pushed array.
const QByteArray kBar = R"(
import QtQuick
import Tavu.Widgets
FilterBar {
    objectName: "bar"
    property var taps: []
    onChosen: (value) => { taps.push(value); tapsChanged(); }
}
)";

// Distinct string values; the number case passes its own list.
const QVariantList kValues{u"all"_qs, u"missed"_qs, u"out"_qs};

// A bar over the options All, Missed and Outgoing with the given values.
struct Bar {
  // 420×640 by default; the inset test shrinks the scene so the pills overflow.
  explicit Bar(QSize size = {420, 640}) : scene(size) {}
  QQuickItem *load(const QVariantList &values, const QVariant &selected) {
    // Fills the model before the scene loads, so the bar starts with all three pills.
    options.setRows({{values.at(0), u"All"_qs}, {values.at(1), u"Missed"_qs}, {values.at(2), u"Outgoing"_qs}});
    // The option list and the selected value reach the bar as its model and selected properties.
    return scene.load(kBar, {{"model", QVariant::fromValue<QObject *>(&options)}, {"selected", selected}});
  }
  tavu::OptionList options;
  QuickScene scene;
};

// Reads isSelected of pill0 to pill2; a missing pill counts as not highlighted, so a broken
// delegate shows up as a mismatch.
QList<bool> highlighted(const QuickScene &scene) {
  QList<bool> out;
  for (int i = 0; i < 3; ++i) {
    QQuickItem *pill = scene.find(QStringLiteral("pill%1").arg(i));
    out.append(pill && pill->property("isSelected").toBool());
  }
  return out;
}

}  // namespace

// Each test builds its own Bar, so no scene carries over; only the language is restored after
// each.
class FilterBarTest : public QObject {
  Q_OBJECT

 private slots:
  // Some tests switch to the fa language, so English is set again after each one.
  void cleanup() { tavu::setCurrentLanguage(tavu::AppLanguage::en); }

  // Each row: option values, initial selection, pill tapped, expected highlight and expected
  // reported value.
  void tapReportsItsValueEvenWhenSelected_data() {
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QVariant>("selected");
    QTest::addColumn<int>("tap");
    QTest::addColumn<QList<bool>>("highlight");
    QTest::addColumn<QVariant>("reported");
    QTest::newRow("another pill") << kValues << QVariant(u"missed"_qs) << 0
                                  << QList<bool>{false, true, false} << QVariant(u"all"_qs);
    QTest::newRow("the selected pill") << kValues << QVariant(u"missed"_qs) << 1
                                       << QList<bool>{false, true, false} << QVariant(u"missed"_qs);
    // Integer values and an integer selection, so matching must work for numbers too.
    QTest::newRow("number values") << QVariantList{0, 1, 2} << QVariant(2) << 2 << QList<bool>{false, false, true}
                                   << QVariant(2);
    // An invalid selection highlights no pill, yet a tap still reports its value.
    QTest::newRow("nothing selected") << kValues << QVariant() << 2
                                      << QList<bool>{false, false, false} << QVariant(u"out"_qs);
  }
  void tapReportsItsValueEvenWhenSelected() {
    QFETCH(QVariantList, values);
    QFETCH(QVariant, selected);
    QFETCH(int, tap);
    QFETCH(QList<bool>, highlight);
    QFETCH(QVariant, reported);
    Bar bar;
    QQuickItem *root = bar.load(values, selected);
    QVERIFY(root);
    QCOMPARE(highlighted(bar.scene), highlight);
    bar.scene.click(bar.scene.find(QStringLiteral("pill%1").arg(tap)));
    const QVariantList taps = root->property("taps").toList();
    QCOMPARE(taps.size(), 1);
    // Compared as text so that int and string values both check by their printed form.
    QCOMPARE(taps.at(0).toString(), reported.toString());
    // The bar reports; only its owner changes the selection.
    QCOMPARE(highlighted(bar.scene), highlight);
  }

  // Left and Right choose the pill beside the one with the keyboard and move the keyboard there
  // (mirrored in a right-to-left interface); nothing lies beyond the ends.
  void arrowsChooseTheNeighbour_data() {
    QTest::addColumn<bool>("rightToLeft");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QVariantList>("reported");
    QTest::addColumn<int>("focused");
    // The third Right, at the last pill, reports nothing and leaves the focus there.
    QTest::newRow("right, right, right") << false << QList<int>{Qt::Key_Right, Qt::Key_Right, Qt::Key_Right}
                                         << QVariantList{u"missed"_qs, u"out"_qs} << 2;
    QTest::newRow("right, left, left") << false << QList<int>{Qt::Key_Right, Qt::Key_Left, Qt::Key_Left}
                                       << QVariantList{u"missed"_qs, u"all"_qs} << 0;
    // In a right-to-left layout Left moves to the next pill, from All to Missed.
    QTest::newRow("right to left: left") << true << QList<int>{Qt::Key_Left}
                                         << QVariantList{u"missed"_qs} << 1;
  }
  void arrowsChooseTheNeighbour() {
    QFETCH(bool, rightToLeft);
    QFETCH(QList<int>, keys);
    QFETCH(QVariantList, reported);
    QFETCH(int, focused);
    // fa gives a right-to-left interface; cleanup() sets English again.
    if (rightToLeft) tavu::setCurrentLanguage(tavu::AppLanguage::fa);
    Bar bar;
    QQuickItem *root = bar.load(kValues, u"all"_qs);
    QVERIFY(root);
    QuickScene &scene = bar.scene;
    // Tab puts keyboard focus on the first pill before any arrow.
    scene.key(Qt::Key_Tab);
    QCOMPARE(scene.view().activeFocusItem(), scene.find("pill0"));
    // Keys travel as ints in the data table and are cast back to Qt::Key.
    for (int key : keys) scene.key(Qt::Key(key));
    QCOMPARE(root->property("taps").toList(), reported);
    QCOMPARE(scene.view().activeFocusItem(), scene.find(QStringLiteral("pill%1").arg(focused)));
  }

  // A screen reader meets the pills as page tabs, the selected one selected, also after a change.
  void pillsArePageTabs() {
    Bar bar;
    QQuickItem *root = bar.load(kValues, u"missed"_qs);
    QVERIFY(root);
    QuickScene &scene = bar.scene;
    auto selected = [&] {
      QList<bool> out;
      for (int i = 0; i < 3; ++i) {
        QAccessibleInterface *pill = QAccessible::queryAccessibleInterface(scene.find(QStringLiteral("pill%1").arg(i)));
        // A missing pill or one that is not a page tab empties the result, so the comparison
        // fails.
        if (!pill || pill->role() != QAccessible::PageTab) return QList<bool>{};
        out.append(pill->state().selected);
      }
      return out;
    };
    QCOMPARE(selected(), (QList<bool>{false, true, false}));
    // Setting selected from outside must move the accessible selected state too.
    root->setProperty("selected", u"out"_qs);
    QCOMPARE(selected(), (QList<bool>{false, false, true}));
  }

  // A selection change recolours the newly selected pill with the ink the first pill had.
  void highlightFollowsTheSelection() {
    Bar bar;
    QQuickItem *root = bar.load(kValues, u"all"_qs);
    QVERIFY(root);
    QuickScene &scene = bar.scene;
    QQuickItem *first = scene.find("pill0");
    QQuickItem *second = scene.find("pill1");
    // The text colour of the selected pill and of an unselected one, read from each pill's
    // contentItem.
    const QVariant selectedInk = first->property("contentItem").value<QObject *>()->property("color");
    const QVariant mutedInk = second->property("contentItem").value<QObject *>()->property("color");
    // Guards the last check: were both colours equal, the comparison would prove nothing.
    QVERIFY(selectedInk != mutedInk);
    root->setProperty("selected", u"missed"_qs);
    QCOMPARE(highlighted(scene), (QList<bool>{false, true, false}));
    QCOMPARE(second->property("contentItem").value<QObject *>()->property("color"), selectedInk);
  }

  // Switched before loading, so the pills are built in the fa language.
  void labelsGoThroughTheTextLabel() {
    tavu::setCurrentLanguage(tavu::AppLanguage::fa);
    Bar bar;
    QVERIFY(bar.load(kValues, u"all"_qs));
    QObject *label = bar.scene.find("pill0")->property("contentItem").value<QObject *>();
    // The shown text comes from the fa translation, while label keeps the English source.
    QCOMPARE(label->property("shown").toString(), u"همه"_qs);
    QCOMPARE(label->property("label").toString(), u"All"_qs);
  }

  // A changed option relabels its pill in place and keeps the keyboard on it; an added option adds
  // a pill.
  void pillsFollowTheModel() {
    Bar bar;
    QQuickItem *root = bar.load(kValues, u"all"_qs);
    QVERIFY(root);
    QuickScene &scene = bar.scene;
    scene.key(Qt::Key_Tab);
    scene.key(Qt::Key_Right);
    QQuickItem *second = scene.find("pill1");
    QCOMPARE(scene.view().activeFocusItem(), second);
    // Changes only the second label and appends a fourth option; RowList reports dataChanged for
    // row 1 and an insert at row 3, no reset, so the focused delegate survives.
    bar.options.setRows({{u"all"_qs, u"All"_qs}, {u"missed"_qs, u"Missed · 2"_qs}, {u"out"_qs, u"Outgoing"_qs},
                         {u"in"_qs, u"Incoming"_qs}});
    QCOMPARE(root->property("count").toInt(), 4);
    // The same delegate object, so the pill was updated in place rather than recreated.
    QCOMPARE(scene.find("pill1"), second);
    QCOMPARE(scene.view().activeFocusItem(), second);
    QCOMPARE(second->property("contentItem").value<QObject *>()->property("label").toString(), u"Missed · 2"_qs);
    scene.key(Qt::Key_Right);
    scene.key(Qt::Key_Right);
    // The first Right came before the change; the next two reach Outgoing and the new Incoming.
    QCOMPARE(root->property("taps").toList(), (QVariantList{u"missed"_qs, u"out"_qs, u"in"_qs}));
  }

  void rowIsInsetByTheGutterAndScrolls() {
    Bar bar({200, 80});
    QQuickItem *root = bar.load(kValues, u"all"_qs);
    QVERIFY(root);
    QuickScene &scene = bar.scene;
    const int gutter = tavu::gutter();
    // The first pill's left edge sits exactly one gutter from the scene's left.
    QCOMPARE(scene.find("pill0")->mapToScene({0, 0}).x(), qreal(gutter));
    // Three pills do not fit in 200 px: the row scrolls, keeping the same inset at its end.
    QVERIFY(root->property("contentWidth").toReal() + 2 * gutter > root->width());
    QVERIFY(root->property("interactive").toBool());
    QCOMPARE(root->property("rightMargin").toReal(), qreal(gutter));
  }
};

TAVU_TEST_MAIN(FilterBarTest)
#include "filter_bar_test.moc"
