// The settings blocks on screen: the card's corners while the last row's menu is open, the
// destructive title, the keyboard's way through the rows, the select's menu (search box and its
// focus, "No matches", choosing, its place and height below the row), the switch, and the roomy
// handheld rows. A screenshot of a section with an open select is kept as
// test-artifacts/settings_section_open_select.png.
#include "core/theme/theme.h"
#include "core/widgets/tests/quick_scene.h"
#include "core/widgets/window_chrome.h"
#include "tests/suites/test_suite.h"

#include <QDir>
#include <QSignalSpy>

using tavu::testing::QuickScene;

namespace {

const QByteArray kScreen = R"(
import QtQuick
import Tavu.Theme
import Tavu.Widgets
Rectangle {
    color: Theme.colors.surface
    property var picked: []
    property bool dnd: false
    Column {
        x: 16
        y: 16
        width: parent.width - 32
        SettingsSection {
            objectName: "calls"
            width: parent.width
            title: "Calls"
            description: "How calls reach you on this computer."
            SettingsSelect {
                objectName: "line"
                title: "Line"
                value: 2
                options: ListModel {
                    ListElement { value: 1; label: "Line 1" }
                    ListElement { value: 2; label: "Line 2" }
                    ListElement { value: 3; label: "Line 3" }
                    ListElement { value: 4; label: "Line 4" }
                    ListElement { value: 5; label: "Line 5" }
                    ListElement { value: 6; label: "Line 6" }
                }
                onChanged: (value) => { picked.push(value); pickedChanged(); }
            }
            SettingsRow {
                objectName: "dndRow"
                title: "Do not disturb"
                subtitle: "Calls go to voicemail."
                trailing: TavuSwitch {
                    objectName: "dndSwitch"
                    value: dnd
                    onChanged: (value) => { picked.push(value); pickedChanged(); }
                }
            }
            SettingsSelect {
                objectName: "ringtone"
                title: "Ringtone"
                placeholder: "Choose a ringtone"
                noneLabel: "Silent"
                value: "bell"
                options: ListModel {
                    ListElement { value: "classic"; label: "Classic" }
                    ListElement { value: "soft chime"; label: "Soft chime" }
                    ListElement { value: "bell"; label: "Bell" }
                    ListElement { value: "marimba"; label: "Marimba" }
                    ListElement { value: "pulse"; label: "Pulse" }
                    ListElement { value: "echo"; label: "Echo" }
                    ListElement { value: "bright"; label: "Bright" }
                }
                onChanged: (value) => { picked.push(value); pickedChanged(); }
            }
        }
        SettingsSection {
            objectName: "account"
            width: parent.width
            SettingsRow { objectName: "about"; title: "About"; value: "1.4.2"; tappable: true }
            SettingsRow {
                objectName: "signOut"; title: "Sign out"; destructive: true; tappable: true
                onTapped: { picked.push("signOut"); pickedChanged(); }
            }
            SettingsSelect { objectName: "empty"; title: "Mailbox"; placeholder: "None yet"; options: ListModel {} }
        }
    }
}
)";

// Looks up the object named "selectMenu" under the given select and returns its contentItem, or
// null when no such menu is found; tests search entries inside it and reach the popup's frame
// through its parentItem.
QQuickItem *menuContent(QuickScene &scene, const QString &select) {
  QObject *menu = QuickScene::findUnder<QObject>(scene.find(select), QStringLiteral("selectMenu"));
  return menu ? menu->property("contentItem").value<QQuickItem *>() : nullptr;
}

// True only when the menu exists and its `opened` property is true; callers wrap it in QTRY_VERIFY
// because opening and closing can finish on a later turn of the event loop.
bool menuShown(QuickScene &scene, const QString &select) {
  QObject *menu = QuickScene::findUnder<QObject>(scene.find(select), QStringLiteral("selectMenu"));
  return menu && menu->property("opened").toBool();
}

// isValid() asks whether the child has a `tappable` property at all, whatever its value, so the
// first such child in childItems() order counts as the row; null when no child has it.
QQuickItem *rowOf(QuickScene &scene, const QString &select) {
  // The select's own row: the first SettingsRow inside it.
  for (QQuickItem *child : scene.find(select)->childItems()) {
    if (child->property("tappable").isValid()) return child;
  }
  return nullptr;
}

// Grabs the whole window on every call and reads one pixel; the point is rounded to whole pixels
// by toPoint().
QColor pixelAt(QuickScene &scene, QPointF point) {
  return scene.view().grabWindow().pixelColor(point.toPoint());
}

// Just inside the card's bottom-left corner: the page behind a rounded corner, the card's border
// where the corner is square.
QPointF bottomCorner(const QQuickItem *card) { return card->mapToScene({1, card->height() - 1}); }

// mkpath also creates missing parent folders and succeeds when the folder already exists; its
// result is not checked here, so a folder that cannot be made shows up later as a failed save.
QString artefactsFolder() {
  const QString folder = qEnvironmentVariable("TAVU_BINARY_DIR") + QStringLiteral("/test-artifacts");
  QDir().mkpath(folder);
  return folder;
}

}  // namespace

// Each slot builds its own QuickScene and loads kScreen, so no scene, focus or `picked` list
// carries over from one test to the next.
class SettingsBlocksTest : public QObject {
  Q_OBJECT

 private slots:
  // QtTest runs cleanup after every test function; handheldRowsAreRoomier switches to the handheld
  // flavour, and this puts desktop sizes back for the tests that follow.
  void cleanup() { tavu::setDesktopFlavour(true); }

  // "ringtone" is the last child of the "calls" section, so its open menu should square the card's
  // bottom; "line" is the first child, so the card stays rounded.
  void lastRowMenuSquaresTheCard_data() {
    QTest::addColumn<QString>("select");
    QTest::addColumn<bool>("squares");
    QTest::newRow("last row") << "ringtone" << true;
    QTest::newRow("another row") << "line" << false;
  }
  void lastRowMenuSquaresTheCard() {
    QFETCH(QString, select);
    QFETCH(bool, squares);
    QuickScene scene({420, 900});
    QVERIFY(scene.load(kScreen));
    QQuickItem *section = scene.find("calls");
    QQuickItem *card = scene.find("sectionCard");
    QVERIFY(section && card);
    // Sampled while no menu is open, so the rounded corner shows the page; the next check makes
    // sure that colour differs from the border, otherwise the later pixel comparisons would prove
    // nothing.
    const QColor page = pixelAt(scene, bottomCorner(card));
    // Taken from the light theme, so the check assumes the scene draws with light brightness.
    const QColor border = tavu::tavuTheme(tavu::Brightness::light).components.cardBorder;
    QVERIFY(page != border);

    scene.click(rowOf(scene, select));
    QTRY_VERIFY(menuShown(scene, select));
    // Lets queued work run once the menu shows, because the section's flag is only settled on a
    // later turn, never during the tap.
    QCoreApplication::processEvents();
    // QTRY_COMPARE keeps polling because SettingsSectionState applies lastRowOpen on a later turn;
    // the card's squareBottom then follows the section's flag.
    QTRY_COMPARE(section->property("lastRowOpen").toBool(), squares);
    QCOMPARE(card->property("squareBottom").toBool(), squares);
    // The menu of another row may hang over the card's corner.
    if (squares) QCOMPARE(pixelAt(scene, bottomCorner(card)), border);

    // Escape closes the menu; the flag must drop back to false and the corner pixel must return to
    // the page colour sampled before opening.
    scene.key(Qt::Key_Escape);
    QTRY_VERIFY(!menuShown(scene, select));
    QTRY_COMPARE(section->property("lastRowOpen").toBool(), false);
    QCOMPARE(pixelAt(scene, bottomCorner(card)), page);
  }

  // Tab visits the rows that react (and a row's own switch), never one that does not; Return or
  // Space on a row taps it. A select's menu opens on its current entry, Down moves on and Return
  // chooses; after a choice or Escape the keyboard is on the row again.
  void keyboardReachesAndTapsTheRows() {
    QuickScene scene({420, 900});
    QQuickItem *root = scene.load(kScreen);
    QVERIFY(root);
    // The order Tab must follow: "dndRow" itself is skipped in favour of its switch, the empty
    // "Mailbox" select's row is skipped because it has no options, and the sixth Tab wraps from
    // "Sign out" back to the line row, which then holds focus.
    const QList<QQuickItem *> chain{rowOf(scene, "line"), scene.find("dndSwitch"), rowOf(scene, "ringtone"),
                                    scene.find("about"), scene.find("signOut"), rowOf(scene, "line")};
    for (QQuickItem *next : chain) {
      scene.key(Qt::Key_Tab);
      QCOMPARE(scene.view().activeFocusItem(), next);
    }
    // Focus is on the line row after the wrap, so Space opens its menu.
    scene.key(Qt::Key_Space);
    QTRY_VERIFY(menuShown(scene, "line"));
    QQuickItem *content = menuContent(scene, "line");
    QTRY_COMPARE(scene.view().activeFocusItem(), QuickScene::findUnder(content, QStringLiteral("selectEntry1")));
    scene.key(Qt::Key_Down);
    QCOMPARE(scene.view().activeFocusItem(), QuickScene::findUnder(content, QStringLiteral("selectEntry2")));
    scene.key(Qt::Key_Return);
    QTRY_VERIFY(!menuShown(scene, "line"));
    QTRY_COMPARE(scene.view().activeFocusItem(), rowOf(scene, "line"));
    // Escape closes the menu too, and the keyboard is on its row again.
    scene.key(Qt::Key_Space);
    // Reopening pushes nothing, and Escape only closes, so `picked` still holds just 3.
    QTRY_VERIFY(menuShown(scene, "line"));
    scene.key(Qt::Key_Escape);
    QTRY_VERIFY(!menuShown(scene, "line"));
    QTRY_COMPARE(scene.view().activeFocusItem(), rowOf(scene, "line"));

    // TabFocusReason gives "Sign out" focus as if reached by the keyboard; Return then taps it, so
    // `picked` becomes {3, "signOut"}.
    scene.find("signOut")->forceActiveFocus(Qt::TabFocusReason);
    scene.key(Qt::Key_Return);
    QCOMPARE(root->property("picked").toList(), (QVariantList{3, u"signOut"_qs}));
  }

  void destructiveTitleInTheErrorColour() {
    QuickScene scene;
    QVERIFY(scene.load(kScreen));
    // Both rows are compared against the light theme's error colour: only the destructive "Sign
    // out" title uses it.
    const QColor error = tavu::tavuTheme(tavu::Brightness::light).colors.error;
    auto title = [&](const QString &row) {
      return QuickScene::findUnder(scene.find(row), QStringLiteral("rowTitle"))->property("color").value<QColor>();
    };
    QCOMPARE(title("signOut"), error);
    QVERIFY(title("about") != error);
  }

  // "line" has six options and "ringtone" seven, so the search box shows only for the ringtone
  // select.
  void searchBoxOnlyBeyondSixOptions_data() {
    QTest::addColumn<QString>("select");
    QTest::addColumn<bool>("searchShown");
    QTest::newRow("6 options") << "line" << false;
    QTest::newRow("7 options") << "ringtone" << true;
  }
  void searchBoxOnlyBeyondSixOptions() {
    QFETCH(QString, select);
    QFETCH(bool, searchShown);
    QuickScene scene({420, 900});
    QVERIFY(scene.load(kScreen));
    scene.click(rowOf(scene, select));
    QTRY_VERIFY(menuShown(scene, select));
    QQuickItem *content = menuContent(scene, select);
    QQuickItem *search = QuickScene::findUnder(content, QStringLiteral("selectSearch"));
    // The search item exists in both menus and only its visibility differs, so it must be found
    // before its visibility is compared.
    QVERIFY(search);
    QCOMPARE(search->isVisible(), searchShown);
    if (!searchShown) return;

    QQuickItem *input = QuickScene::findUnder(search, QStringLiteral("searchInput"));
    // The input takes focus on opening, so typed text goes in without a click.
    QTRY_VERIFY(input->hasActiveFocus());
    // "zz" matches no ringtone label, so the entry list hides and "No matches" shows in its place.
    scene.type(QStringLiteral("zz"));
    QQuickItem *noMatches = QuickScene::findUnder(content, QStringLiteral("noMatches"));
    QVERIFY(noMatches->isVisible());
    QCOMPARE(noMatches->property("shown").toString(), u"No matches"_qs);
    QVERIFY(!QuickScene::findUnder(content, QStringLiteral("selectEntries"))->isVisible());

    // Closing clears the search: the next opening lists everything again.
    scene.key(Qt::Key_Escape);
    QTRY_VERIFY(!menuShown(scene, select));
    scene.click(rowOf(scene, select));
    QTRY_VERIFY(menuShown(scene, select));
    // `input` and `noMatches` are pointers kept from the first opening, so this relies on the menu
    // reusing the same items when it opens again.
    QCOMPARE(input->property("text").toString(), QString());
    QVERIFY(!noMatches->isVisible());
  }

  void choosingAnEntryReportsItAndCloses() {
    QuickScene scene({420, 900});
    QQuickItem *root = scene.load(kScreen);
    QVERIFY(root);
    QQuickItem *row = rowOf(scene, "line");
    QCOMPARE(QuickScene::findUnder(row, QStringLiteral("rowValue"))->property("shown").toString(), u"Line 2"_qs);
    scene.click(row);
    QTRY_VERIFY(menuShown(scene, "line"));
    QQuickItem *content = menuContent(scene, "line");
    QQuickItem *current = QuickScene::findUnder(content, QStringLiteral("selectEntry1"));
    QVERIFY(QuickScene::findUnder(current, QStringLiteral("checkMark"))->isVisible());
    QVERIFY(!QuickScene::findUnder(QuickScene::findUnder(content, QStringLiteral("selectEntry4")),
                                   QStringLiteral("checkMark"))->isVisible());
    scene.click(QuickScene::findUnder(content, QStringLiteral("selectEntry4")));
    QTRY_VERIFY(!menuShown(scene, "line"));
    QCOMPARE(root->property("picked").toList(), QVariantList{5});
    // The owner did not change `value`, so the row still shows the old choice.
    QCOMPARE(QuickScene::findUnder(row, QStringLiteral("rowValue"))->property("shown").toString(), u"Line 2"_qs);
  }

  void tappingTheOpenRowClosesAndEmptyOptionsNeverOpen() {
    QuickScene scene({420, 900});
    QVERIFY(scene.load(kScreen));
    scene.click(rowOf(scene, "line"));
    QTRY_VERIFY(menuShown(scene, "line"));
    // A second click on the row of the open menu closes it; the extra turn and the repeated check
    // make sure the menu does not open again afterwards.
    scene.click(rowOf(scene, "line"));
    QTRY_VERIFY(!menuShown(scene, "line"));
    QCoreApplication::processEvents();
    QVERIFY(!menuShown(scene, "line"));

    QQuickItem *empty = rowOf(scene, "empty");
    // With no value set and no options, the row shows its placeholder "None yet", and a click does
    // not open a menu.
    QCOMPARE(QuickScene::findUnder(empty, QStringLiteral("rowValue"))->property("shown").toString(), u"None yet"_qs);
    scene.click(empty);
    QCoreApplication::processEvents();
    QVERIFY(!menuShown(scene, "empty"));
  }

  void menuHangsBelowTheRowWithinItsHeight_data() {
    QTest::addColumn<int>("windowHeight");
    QTest::addColumn<qreal>("maxHeight");
    // A 1200-pixel window leaves room for the full 340; in a 300-pixel window there is less room
    // below the row, and the menu falls back to its least height of 120.
    QTest::newRow("plenty of space") << 1200 << 340.0;
    QTest::newRow("near the bottom of the window") << 300 << 120.0;
  }
  void menuHangsBelowTheRowWithinItsHeight() {
    QFETCH(int, windowHeight);
    QFETCH(qreal, maxHeight);
    QuickScene scene({420, windowHeight});
    QVERIFY(scene.load(kScreen));
    QQuickItem *row = rowOf(scene, "ringtone");
    scene.click(row);
    QTRY_VERIFY(menuShown(scene, "ringtone"));
    // The parentItem of the menu's content is the popup's frame; it must be as wide as the row,
    // start at the same x, and begin on the row's last pixel line, height - 1.
    QQuickItem *popup = menuContent(scene, "ringtone")->parentItem();
    QCOMPARE(popup->width(), row->width());
    QCOMPARE(popup->mapToScene({0, 0}).x(), row->mapToScene({0, 0}).x());
    QCOMPARE(popup->mapToScene({0, 0}).y(), row->mapToScene({0, row->height() - 1}).y());
    QVERIFY(popup->height() <= maxHeight);
    // Eight entries and the search box need more than the least height.
    if (maxHeight == 120.0) QCOMPARE(popup->height(), maxHeight);
  }

  void switchReportsAndFollowsItsOwner() {
    QuickScene scene;
    QQuickItem *root = scene.load(kScreen);
    QVERIFY(root);
    QQuickItem *toggle = scene.find("dndSwitch");
    // The switch reports the negation of `dnd` (false), so `picked` gets true, but `checked` stays
    // false until the owner changes `dnd`.
    scene.click(toggle);
    QCOMPARE(root->property("picked").toList(), QVariantList{true});
    QVERIFY(!toggle->property("checked").toBool());
    // Setting the root's `dnd` reaches the switch through `value: dnd`, so it is now checked.
    root->setProperty("dnd", true);
    QVERIFY(toggle->property("checked").toBool());
    // A disabled switch ignores the click, so `picked` keeps its single entry.
    toggle->setEnabled(false);
    scene.click(toggle);
    QCOMPARE(root->property("picked").toList(), QVariantList{true});
  }

  void handheldRowsAreRoomier_data() {
    QTest::addColumn<bool>("desktop");
    QTest::newRow("desktop") << true;
    QTest::newRow("handheld") << false;
  }
  void handheldRowsAreRoomier() {
    QFETCH(bool, desktop);
    // The flavour must be set before the scene loads and before the sizes are read, so the rows
    // and menu entries are built with that flavour's sizes.
    tavu::setDesktopFlavour(desktop);
    const tavu::ComponentTheme sizes = tavu::tavuTheme(tavu::Brightness::light).components;
    QuickScene scene({420, 900});
    QVERIFY(scene.load(kScreen));
    // "About" is a plain row, so its height is the theme's row height for desktop and the roomy
    // height for handheld.
    QCOMPARE(scene.find("about")->height(), qreal(desktop ? sizes.settingsRowHeight : sizes.settingsRowRoomyHeight));
    scene.click(rowOf(scene, "line"));
    QTRY_VERIFY(menuShown(scene, "line"));
    QQuickItem *entry = QuickScene::findUnder(menuContent(scene, "line"), QStringLiteral("selectEntry0"));
    // The first menu entry follows the same split: the least menu item height on desktop, the
    // roomy height on handheld.
    QCOMPARE(entry->height(), qreal(desktop ? sizes.menuItemMinHeight : sizes.menuItemRoomyHeight));
  }

  // Waits for lastRowOpen so the squared corner is in the picture, and types "e" so the search box
  // holds text and the list is filtered.
  void screenshotOfAnOpenSelect() {
    QuickScene scene({420, 720});
    QVERIFY(scene.load(kScreen));
    QQuickItem *section = scene.find("calls");
    scene.click(rowOf(scene, "ringtone"));
    QTRY_VERIFY(menuShown(scene, "ringtone"));
    QTRY_VERIFY(section->property("lastRowOpen").toBool());
    scene.type(QStringLiteral("e"));
    // Saves the grabbed window into the artefacts folder; a failed save fails the test.
    QVERIFY(scene.view().grabWindow().save(artefactsFolder() + QStringLiteral("/settings_section_open_select.png")));
  }
};

TAVU_TEST_MAIN(SettingsBlocksTest)
#include "settings_blocks_test.moc"
