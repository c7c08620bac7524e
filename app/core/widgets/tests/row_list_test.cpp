// The list model over plain rows: its roles by name, and that a new list of the same length
// reports only the rows that changed (the views keep their delegates), another length resets.
#include "core/widgets/row_list.h"
#include "tests/suites/test_suite.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace tavu {
namespace {

struct Line {
  QString name;
  bool up = false;
  friend bool operator==(const Line &, const Line &) = default;
};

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
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model->setRows({{QStringLiteral("Office"), true}, {QStringLiteral("Reception"), false}});
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(model->roleNames().value(model->role("name")), QByteArray("name"));
    QCOMPARE(model->index(0).data(model->role("name")).toString(), QStringLiteral("Office"));
    QCOMPARE(model->index(1).data(model->role("up")).toBool(), false);
    QCOMPARE(model->role("missing"), -1);
    QVERIFY(!model->index(0).data(Qt::UserRole + 9).isValid());
  }

  void sameLengthReportsOnlyTheChangedRows() {
    RowList<Line> *model = lines(this);
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model->setRows({{QStringLiteral("Office"), false}, {QStringLiteral("Reception"), false}});
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(model, &QAbstractItemModel::dataChanged);

    model->setRows({{QStringLiteral("Office"), false}, {QStringLiteral("Reception"), true}});
    QCOMPARE(resets.count(), 0);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.first().at(0).toModelIndex().row(), 1);
    QCOMPARE(model->index(1).data(model->role("up")).toBool(), true);

    model->setRows(model->rows());  // nothing changed: nothing reported
    QCOMPARE(changes.count(), 1);

    model->setRows({{QStringLiteral("Office"), true}});
    QCOMPARE(resets.count(), 1);
    QCOMPARE(model->rowCount(), 1);
    model->setRows({});
    QCOMPARE(resets.count(), 2);
    QCOMPARE(model->rowCount(), 0);
  }
};

}  // namespace tavu

TAVU_TEST_GUILESS_MAIN(tavu::RowListTest)
#include "row_list_test.moc"
