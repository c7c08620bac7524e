// The list model over plain rows: its roles by name, and that a new list never resets the model:
// only the rows that changed are reported, and only the rows between the shared start and end are
// inserted or removed (the views keep their delegates and their place).
#include "core/widgets/row_list.h"
#include "tests/suites/test_suite.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace tavu {
namespace {

// Defaulted equality lets QCOMPARE match rows() against the expected lists.
struct Line {
  QString name;
  bool up = false;
  friend bool operator==(const Line &, const Line &) = default;
};

// Maps each role name to a getter on Line; the returned model is parented to the test object.
RowList<Line> *lines(QObject *parent) {
  return new RowList<Line>({{"name", [](const Line &line) { return QVariant(line.name); }},
                            {"up", [](const Line &line) { return QVariant(line.up); }}},
                           parent);
}

}  // namespace

class RowListTest : public QObject {
  Q_OBJECT

 private slots:
  void rolesReadTheRows() {
    RowList<Line> *model = lines(this);
    // The tester checks the model's consistency on every signal it emits and reports any breach as
    // a QtTest failure.
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model->setRows({{QStringLiteral("Office"), true}, {QStringLiteral("Reception"), false}});
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(model->roleNames().value(model->role("name")), QByteArray("name"));
    QCOMPARE(model->index(0).data(model->role("name")).toString(), QStringLiteral("Office"));
    QCOMPARE(model->index(1).data(model->role("up")).toBool(), false);
    // A name not given to the constructor has role -1, and a role number beyond the registered
    // ones reads as an invalid QVariant.
    QCOMPARE(model->role("missing"), -1);
    QVERIFY(!model->index(0).data(Qt::UserRole + 9).isValid());
  }

  void sameLengthReportsOnlyTheChangedRows() {
    RowList<Line> *model = lines(this);
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model->setRows({{QStringLiteral("Office"), false}, {QStringLiteral("Reception"), false}});
    // The spies are attached after the first setRows, so only the second call's signals are
    // counted.
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(model, &QAbstractItemModel::dataChanged);

    model->setRows({{QStringLiteral("Office"), false}, {QStringLiteral("Reception"), true}});
    QCOMPARE(resets.count(), 0);
    QCOMPARE(changes.count(), 1);
    // Only row 1's up flag differs, so exactly one dataChanged for row 1 and no reset.
    QCOMPARE(changes.first().at(0).toModelIndex().row(), 1);
    QCOMPARE(model->index(1).data(model->role("up")).toBool(), true);

    // Setting the same rows again must emit no dataChanged.
    model->setRows(model->rows());  // nothing changed: nothing reported
    QCOMPARE(changes.count(), 1);
  }

  // Each character is one row named by it. Rows that match at the start and at the end are kept;
  // the rows between are compared pairwise, and only the surplus is inserted or removed at the end
  // of that span.
  void otherLengthsInsertOrRemoveOnlyTheRowsBetween_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("changed");   // rows reported changed, in order
    QTest::addColumn<QString>("inserted");  // "first-last", or empty
    QTest::addColumn<QString>("removed");   // "first-last", or empty
    QTest::newRow("a message at the end") << "abc" << "abcd" << "" << "3-3" << "";
    // cd to abcd: cd is shared at the end and nothing at the start, so rows 0 to 1 are inserted
    // before it.
    QTest::newRow("an older page at the start") << "cd" << "abcd" << "" << "0-1" << "";
    QTest::newRow("a row between") << "abd" << "abcd" << "" << "2-2" << "";
    QTest::newRow("a row gone") << "abcd" << "acd" << "" << "" << "1-1";
    QTest::newRow("the last rows gone") << "abcd" << "a" << "" << "" << "1-3";
    QTest::newRow("emptied") << "abc" << "" << "" << "" << "0-2";
    QTest::newRow("first rows") << "" << "ab" << "" << "0-1" << "";
    // abc to aXcd: a is shared at the start and no row at the end; b against X changes row 1, c
    // matches c, and d is inserted at 3.
    QTest::newRow("a row changed and one added") << "abc" << "aXcd" << "1" << "3-3" << "";
    QTest::newRow("all new, longer") << "ab" << "XYZ" << "01" << "2-2" << "";
    QTest::newRow("all new, shorter") << "abc" << "X" << "0" << "" << "1-2";
  }

  void otherLengthsInsertOrRemoveOnlyTheRowsBetween() {
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QString, changed);
    QFETCH(QString, inserted);
    QFETCH(QString, removed);
    // Every row built here has up false, so the rows differ only by name.
    auto rowsOf = [](const QString &names) {
      QList<Line> rows;
      for (const QChar name : names) rows.append({QString(name)});
      return rows;
    };
    // rowsInserted and rowsRemoved carry the parent, then the first and last row; the range is
    // read from the first signal only.
    auto range = [](const QSignalSpy &spy) {
      return spy.isEmpty() ? QString() : QStringLiteral("%1-%2").arg(spy.first().at(1).toInt()).arg(spy.first().at(2).toInt());
    };
    RowList<Line> *model = lines(this);
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model->setRows(rowsOf(before));
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(model, &QAbstractItemModel::dataChanged);
    QSignalSpy inserts(model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removals(model, &QAbstractItemModel::rowsRemoved);

    model->setRows(rowsOf(after));
    QCOMPARE(model->rows(), rowsOf(after));
    QCOMPARE(resets.count(), 0);
    QString changedRows;
    // Each dataChanged adds the row of its top-left index, so 01 expects two signals, one per
    // changed row.
    for (const QList<QVariant> &change : changes) changedRows += QString::number(change.at(0).toModelIndex().row());
    QCOMPARE(changedRows, changed);
    // The span between the shared rows goes in or out as one block, so there is at most one
    // insertion and one removal.
    QVERIFY(inserts.count() <= 1 && removals.count() <= 1);
    QCOMPARE(range(inserts), inserted);
    QCOMPARE(range(removals), removed);
  }
};

}  // namespace tavu

TAVU_TEST_GUILESS_MAIN(tavu::RowListTest)
#include "row_list_test.moc"
