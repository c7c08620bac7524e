// The rules of the settings select and section: the row's shown value, the menu's entries for a
// search, when a search box shows, the menu's height below its row, opening, choosing, and the
// section's last-row flag.
#include "core/l10n/language.h"
#include "core/widgets/row_list.h"
#include "core/widgets/settings_section.h"
#include "core/widgets/settings_select.h"
#include "tests/suites/test_suite.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace tavu;

namespace {

// Builds each SelectOption by brace-initialising it from a value and a label.
QList<SelectOption> optionList(const QList<QPair<QVariant, QString>> &pairs) {
  QList<SelectOption> out;
  for (const auto &[value, label] : pairs) out.append({value, label});
  return out;
}

// The values differ from the labels ("chime" against "Soft chime"), so the tests can tell what is
// matched from what is shown.
const QList<SelectOption> kRingtones = optionList({{"classic", "Classic"}, {"chime", "Soft chime"}, {"bell", "Bell"}});

// Values are the ints 1 to count, with labels "Option 1" onward; a count of zero gives no options.
QList<SelectOption> numbered(int count) {
  QList<QPair<QVariant, QString>> pairs;
  for (int i = 1; i <= count; ++i) pairs.append({i, QStringLiteral("Option %1").arg(i)});
  return optionList(pairs);
}

// The labels of every row, in order, including the none entry when there is one: these are what
// the menu lists.
QStringList labels(const QAbstractItemModel &model) {
  QStringList out;
  for (int i = 0; i < model.rowCount(); ++i) out.append(model.index(i, 0).data(SettingsSelectModel::LabelRole).toString());
  return out;
}

// Labels of the rows whose CurrentRole is true; empty when nothing is checked, and every checked
// row would appear if more than one were.
QStringList currentLabels(const QAbstractItemModel &model) {
  QStringList out;
  for (int i = 0; i < model.rowCount(); ++i) {
    const QModelIndex index = model.index(i, 0);
    if (index.data(SettingsSelectModel::CurrentRole).toBool()) out.append(index.data(SettingsSelectModel::LabelRole).toString());
  }
  return out;
}

}  // namespace

class SettingsSelectTest : public QObject {
  Q_OBJECT

 private slots:
  // Two tests switch to Persian; this resets English after each test.
  void cleanup() { setCurrentLanguage(AppLanguage::en); }

  // The row's value and the check mark of the menu.
  void shownValueAndCurrentEntry_data() {
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("noneLabel");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("checked");
    QTest::newRow("a matching option") << QVariant("chime") << "" << "Soft chime" << QStringList{"Soft chime"};
    // A value matching no option, with a none label, shows "Silent" on the row, but nothing in the
    // menu is checked.
    QTest::newRow("matches nothing, with none label") << QVariant("gone") << "Silent" << "Silent" << QStringList{};
    QTest::newRow("matches nothing, no none label") << QVariant("gone") << "" << "Choose a ringtone" << QStringList{};
    // An invalid QVariant counts as no value: the none entry is checked and shown. The null value
    // in the next row, without a none label, falls back to the placeholder.
    QTest::newRow("no value, with none label") << QVariant() << "Silent" << "Silent" << QStringList{"Silent"};
    QTest::newRow("null value, no none label")
        << QVariant::fromValue(nullptr) << "" << "Choose a ringtone" << QStringList{};
    // The string "1" against the option whose value is the int 1 ("First") is no match, so the row
    // shows the placeholder.
    QTest::newRow("a string never equals a number") << QVariant("1") << "" << "Choose a ringtone" << QStringList{};
  }
  void shownValueAndCurrentEntry() {
    QFETCH(QVariant, value);
    QFETCH(QString, noneLabel);
    QFETCH(QString, shown);
    QFETCH(QStringList, checked);
    SettingsSelectModel model;
    // QAbstractItemModelTester checks the model's signals and rows after every setter.
    QAbstractItemModelTester tester(&model);
    // The numeric option {1, "First"} is appended so that the string-against-number row has a
    // number to miss.
    model.setOptions(kRingtones + optionList({{1, "First"}}));
    model.setPlaceholder("Choose a ringtone");
    model.setNoneLabel(noneLabel);
    model.setValue(value);
    QCOMPARE(model.shownValue(), shown);
    QCOMPARE(currentLabels(model), checked);
  }

  // The double 2.0 matches the int option 2, so numbers compare by value across their types,
  // unlike a string against a number.
  void numbersMatchByValue() {
    SettingsSelectModel model;
    model.setOptions(numbered(3));
    model.setValue(2.0);
    QCOMPARE(model.shownValue(), u"Option 2"_qs);
    QCOMPARE(currentLabels(model), QStringList{"Option 2"});
  }

  void valueChangeMovesTheCheckMark() {
    SettingsSelectModel model;
    QAbstractItemModelTester tester(&model);
    model.setOptions(kRingtones);
    model.setValue("classic");
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy shown(&model, &SettingsSelectModel::shownValueChanged);
    model.setValue("bell");
    QCOMPARE(currentLabels(model), QStringList{"Bell"});
    // Exactly one dataChanged, whose roles argument (index 2) names only CurrentRole, and one
    // shownValueChanged; setting the same value again emits nothing.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.at(0).at(2).value<QList<int>>(), QList<int>{SettingsSelectModel::CurrentRole});
    QCOMPARE(shown.size(), 1);
    model.setValue("bell");
    QCOMPARE(changed.size(), 1);
  }

  void filtering_data() {
    QTest::addColumn<QString>("noneLabel");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("empty search lists all, none first")
        << "Silent" << "" << QStringList{"Silent", "Classic", "Soft chime", "Bell"};
    // A search of blanks is trimmed to empty and lists everything.
    QTest::newRow("blank search lists all") << "" << "   " << QStringList{"Classic", "Soft chime", "Bell"};
    QTest::newRow("trimmed and lower-cased") << "" << "  CHIME " << QStringList{"Soft chime"};
    QTest::newRow("inside the label") << "" << "l" << QStringList{"Classic", "Bell"};
    // The none entry is filtered like any other and still comes first: "si" matches "Silent" and,
    // inside the label, "Classic".
    QTest::newRow("the none entry is filtered too") << "Silent" << "si" << QStringList{"Silent", "Classic"};
    QTest::newRow("no match") << "Silent" << "zz" << QStringList{};
    // Inner blanks are not collapsed, so a double space misses "Soft chime".
    QTest::newRow("inner blanks are kept") << "" << "soft  chime" << QStringList{};
  }
  void filtering() {
    QFETCH(QString, noneLabel);
    QFETCH(QString, search);
    QFETCH(QStringList, entries);
    SettingsSelectModel model;
    QAbstractItemModelTester tester(&model);
    model.setOptions(kRingtones);
    model.setNoneLabel(noneLabel);
    model.search()->setText(search);
    QCOMPARE(labels(model), entries);
    // noMatches() is true exactly when the filtered list is empty.
    QCOMPARE(model.noMatches(), entries.isEmpty());
  }

  void searchMatchesTheEnglishLabelInEveryLanguage() {
    setCurrentLanguage(AppLanguage::fa);
    SettingsSelectModel model;
    model.setOptions(optionList({{"all", "All"}, {"missed", "Missed"}}));
    // Under Persian the search still runs against the English labels, so the Persian word finds
    // nothing and "all" finds "All".
    model.search()->setText(u"همه"_qs);  // the Persian of "All"
    QVERIFY(model.noMatches());
    model.search()->setText("all");
    QCOMPARE(labels(model), QStringList{"All"});
  }

  void searchBoxOnlyBeyondSixOptions_data() {
    QTest::addColumn<int>("options");
    QTest::addColumn<bool>("searchShown");
    QTest::newRow("6") << 6 << false;
    QTest::newRow("7") << 7 << true;
  }
  void searchBoxOnlyBeyondSixOptions() {
    QFETCH(int, options);
    QFETCH(bool, searchShown);
    SettingsSelectModel model;
    model.setOptions(numbered(options));
    QCOMPARE(model.searchShown(), searchShown);
    // The none entry is no option.
    model.setNoneLabel("None");
    // Adding a none label adds a menu entry but not an option, so the six-option case still shows
    // no search box.
    QCOMPARE(model.searchShown(), searchShown);
  }

  void menuHeight_data() {
    QTest::addColumn<qreal>("windowHeight");
    QTest::addColumn<qreal>("rowBottom");
    QTest::addColumn<qreal>("height");
    // The rows fix the largest height at 340 and the least at 120; with 212 pixels below the row
    // in the middle row the menu gets 200, and a row below the window still gets the least height
    // rather than a negative one.
    QTest::newRow("plenty of space") << 900.0 << 100.0 << 340.0;
    QTest::newRow("in between") << 600.0 << 388.0 << 200.0;
    QTest::newRow("exactly the least") << 600.0 << 468.0 << 120.0;
    QTest::newRow("near the bottom") << 600.0 << 560.0 << 120.0;
    QTest::newRow("below the window") << 600.0 << 700.0 << 120.0;
  }
  void menuHeight() {
    QFETCH(qreal, windowHeight);
    QFETCH(qreal, rowBottom);
    QFETCH(qreal, height);
    QCOMPARE(selectMenuHeight(windowHeight, rowBottom), height);
    SettingsSelectModel model;
    // Before any opening, menuMaxHeight() is the largest height, 340.
    QCOMPARE(model.menuMaxHeight(), 340.0);
    model.setOptions(kRingtones);
    // toggle() takes the window height and the row's bottom, and the opened model then reports the
    // same height as selectMenuHeight().
    model.toggle(windowHeight, rowBottom);
    QVERIFY(model.isOpen());
    QCOMPARE(model.menuMaxHeight(), height);
  }

  void emptyOptionsDoNotOpen() {
    SettingsSelectModel model;
    QSignalSpy opened(&model, &SettingsSelectModel::openChanged);
    // With no options canOpen() is false, so toggle() neither opens the menu nor emits
    // openChanged.
    QVERIFY(!model.canOpen());
    model.toggle(600, 100);
    QVERIFY(!model.isOpen());
    QCOMPARE(opened.size(), 0);
    // Options that go away close an open menu.
    model.setOptions(kRingtones);
    model.toggle(600, 100);
    QVERIFY(model.isOpen());
    // Replacing the options with an empty list closes a menu that is open.
    model.setOptions({});
    QVERIFY(!model.isOpen());
  }

  void tapTogglesAndClosingClearsTheSearch() {
    SettingsSelectModel model;
    model.setOptions(kRingtones);
    model.toggle(600, 100);
    model.search()->setText("bell");
    QCOMPARE(labels(model), QStringList{"Bell"});
    // The second toggle closes the menu and clears the search text, so all three entries are
    // listed again.
    model.toggle(600, 100);
    QVERIFY(!model.isOpen());
    QCOMPARE(model.search()->text(), QString());
    QCOMPARE(labels(model).size(), 3);
  }

  void choosingReportsTheValueAndCloses_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QVariant>("reported");
    // With a none label the none entry is row 0, so row 2 is "Soft chime"; choosing row 0 reports
    // an invalid QVariant.
    QTest::newRow("the none entry reports no value") << 0 << QVariant();
    QTest::newRow("an option") << 2 << QVariant("chime");
  }
  void choosingReportsTheValueAndCloses() {
    QFETCH(int, row);
    QFETCH(QVariant, reported);
    SettingsSelectModel model;
    model.setOptions(kRingtones);
    model.setNoneLabel("Silent");
    model.toggle(600, 100);
    QSignalSpy chosen(&model, &SettingsSelectModel::chosen);
    model.choose(row);
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(chosen.at(0).at(0), reported);
    QVERIFY(!model.isOpen());
    // choose(9) is past the four rows, and the menu is already closed, so no second chosen signal
    // follows.
    model.choose(9);
    QCOMPARE(chosen.size(), 1);
  }

  void onlyTheLastRowTellsItsSection_data() {
    QTest::addColumn<bool>("lastRow");
    QTest::newRow("last row") << true;
    QTest::newRow("another row") << false;
  }
  void onlyTheLastRowTellsItsSection() {
    QFETCH(bool, lastRow);
    SettingsSectionState section;
    SettingsSelectModel model;
    model.setOptions(kRingtones);
    // Only a select given a row scope tells that section about its menu; without one the section
    // never hears of it.
    if (lastRow) model.setRowScope(&section);
    QSignalSpy flag(&section, &SettingsSectionState::lastRowOpenChanged);
    model.toggle(600, 100);
    QCOMPARE(section.lastRowOpen(), false);  // never during the tap itself
    // The flag is set on a later turn, so QTRY waits for the single signal; close() clears it on a
    // later turn too, making two signals in all.
    QTRY_COMPARE(flag.size(), lastRow ? 1 : 0);
    QCOMPARE(section.lastRowOpen(), lastRow);
    model.close();
    QTRY_COMPARE(section.lastRowOpen(), false);
    QCOMPARE(flag.size(), lastRow ? 2 : 0);
  }

  // The section settles its flag on the next turn from the last call made: true then false nets no
  // change and no signal, while true twice gives a single signal.
  void sectionFlagTakesTheLastCallOfATurn() {
    SettingsSectionState section;
    QSignalSpy flag(&section, &SettingsSectionState::lastRowOpenChanged);
    section.setLastRowOpen(true);
    section.setLastRowOpen(false);
    QCoreApplication::processEvents();
    QCOMPARE(flag.size(), 0);
    section.setLastRowOpen(true);
    section.setLastRowOpen(true);
    QCoreApplication::processEvents();
    QCOMPARE(flag.size(), 1);
    QVERIFY(section.lastRowOpen());
  }

  void anOpenMenuThatLeavesTheLastRowUnsquaresTheSection_data() {
    QTest::addColumn<bool>("removed");
    QTest::newRow("the select goes") << true;
    QTest::newRow("the select is no longer the last row") << false;
  }
  void anOpenMenuThatLeavesTheLastRowUnsquaresTheSection() {
    QFETCH(bool, removed);
    SettingsSectionState section;
    auto model = std::make_unique<SettingsSelectModel>();
    model->setOptions(kRingtones);
    model->setRowScope(&section);
    model->toggle(600, 100);
    QTRY_VERIFY(section.lastRowOpen());
    // Destroying the open select or clearing its row scope both clear the section's flag; setting
    // the scope again while still open sets the flag again.
    if (removed)
      model.reset();
    else
      model->setRowScope(nullptr);
    QTRY_VERIFY(!section.lastRowOpen());
    if (removed) return;
    // It becomes the last row again while still open.
    model->setRowScope(&section);
    QTRY_VERIFY(section.lastRowOpen());
  }

  void sectionGoneBeforeTheNextTurn() {
    auto *section = new SettingsSectionState;
    SettingsSelectModel model;
    model.setOptions(kRingtones);
    model.setRowScope(section);
    model.toggle(600, 100);
    // Deleting the section before the next turn leaves the model with a null row scope, and
    // close() then works with no section to tell.
    delete section;
    QCoreApplication::processEvents();
    QVERIFY(!model.rowScope());
    model.close();  // no section to tell any more
    QVERIFY(!model.isOpen());
  }
};

TAVU_TEST_MAIN(SettingsSelectTest)
#include "settings_select_test.moc"
