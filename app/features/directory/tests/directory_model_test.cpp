// The directory screen's view-model against the test telephone system: the faces of a first
// load, a failure and an empty directory or search; the session's own extension left out; a
// presence change from the server replacing the rows without blanking them (answers held back,
// events on a manual clock); a failed reload keeping them; the search shortcut's focus request.

#include "core/api/event_topics.h"
#include "core/data/directory_provider.h"
#include "core/data/tests/data_fixture.h"
#include "core/navigation/navigation.h"
#include "features/directory/directory_model.h"
#include "tests/suites/test_suite.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace tavu;
using testing::DataFixture;
using testing::Json;

namespace {

const QByteArray kDirectory = "/api/phone/directory";

// The fixture's directory with the user's own two lines (1001, 1002) listed among the colleagues,
// as a server that lists everyone does.
Json directoryWithOwnLines() {
  Json directory = DataFixture::fixture("directory");
  Json &people = directory["people"];
  people.insert(people.begin(), Json::object({{"extensionId", 1}, {"extension", "1001"}, {"username", "sara"},
                                              {"displayName", "Sara Ahmadi"}, {"presence", "available"}}));
  people.push_back(Json::object({{"extensionId", 2}, {"extension", "1002"}, {"username", "sara"}, {"displayName", "Sara Ahmadi"},
                                 {"presence", "available"}}));
  return directory;
}

}  // namespace

class DirectoryModelTest : public QObject {
  Q_OBJECT

  std::unique_ptr<DataFixture> f;
  std::unique_ptr<DirectoryModel> model;
  std::unique_ptr<QAbstractItemModelTester> tester;

  QVariant cell(int row, const QByteArray &role) {
    RowList<DirectoryRow> *rows = model->people();
    return rows->data(rows->index(row), rows->role(role));
  }
  QStringList extensions() {
    QStringList out;
    for (int i = 0; i < model->people()->rowCount(); ++i) out.append(cell(i, "extension").toString());
    return out;
  }
  void makeModel() {
    model = std::make_unique<DirectoryModel>();
    tester = std::make_unique<QAbstractItemModelTester>(model->people(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    model->attach(*f->c);
  }
  bool waitFace(DirectoryModel::Face face) {
    return QTest::qWaitFor([&] { return model->face() == face; }, 5000);
  }

 private slots:
  void init() { f = std::make_unique<DataFixture>(); }
  void cleanup() {
    tester.reset();
    model.reset();
    f.reset();
  }

  void listsTheColleaguesWithoutTheOwnExtension() {
    f->signIn();
    f->script(kDirectory, directoryWithOwnLines());
    makeModel();
    QCOMPARE(model->face(), DirectoryModel::Face::Loading);
    QVERIFY(waitFace(DirectoryModel::Face::List));
    // The session's extension is the first line's; the user's second line is a colleague's row.
    QCOMPARE(extensions(), (QStringList{QStringLiteral("1003"), QStringLiteral("1004"), QStringLiteral("1005"), QStringLiteral("1002")}));
    QCOMPARE(cell(0, "displayName").toString(), QStringLiteral("Reza Karimi"));
    QCOMPARE(cell(0, "username").toString(), QStringLiteral("reza"));
    QCOMPARE(cell(0, "presence").toString(), QStringLiteral("available"));
    QCOMPARE(cell(0, "subtitle").toString(), QStringLiteral("Ext. 1003 · Available"));
    QCOMPARE(cell(1, "subtitle").toString(), QStringLiteral("Ext. 1004 · Busy"));

    // The search box's text counts trimmed.
    model->setQuery(QStringLiteral("  mina "));
    QCOMPARE(model->query(), QStringLiteral("mina"));
    QCOMPARE(extensions(), QStringList{QStringLiteral("1004")});
    model->setQuery(QStringLiteral("\u06F1\u06F0\u06F0"));
    QCOMPARE(extensions().size(), 4);
  }

  // A colleague's new status comes with the server's event: the rows stay while the directory
  // loads again and change in place once it is there.
  void aPresenceChangeReplacesTheRowsWithoutBlankingThem() {
    f->signIn();
    makeModel();
    QVERIFY(waitFace(DirectoryModel::Face::List));
    QSignalSpy reset(model->people(), &QAbstractItemModel::modelReset);
    QSignalSpy removed(model->people(), &QAbstractItemModel::rowsRemoved);

    f->script(kDirectory, std::nullopt, 200, /*held=*/true);
    QVERIFY(f->admin(QStringLiteral("/admin/presence"), Json::object({{"username", "reza"}, {"status", "dnd"}})));
    f->count(topic::status);
    QVERIFY(QTest::qWaitFor([&] { return f->phone.heldCount() == 1; }, 5000));
    QVERIFY(f->c->read(directoryProvider).isLoading());
    QCOMPARE(model->face(), DirectoryModel::Face::List);
    QCOMPARE(model->people()->rowCount(), 3);
    QCOMPARE(cell(0, "presence").toString(), QStringLiteral("available"));

    f->phone.releaseHeld();
    QVERIFY(QTest::qWaitFor([&] { return cell(0, "presence").toString() == QStringLiteral("dnd"); }, 5000));
    QCOMPARE(cell(0, "subtitle").toString(), QStringLiteral("Ext. 1003 · Do not disturb"));
    QCOMPARE(model->face(), DirectoryModel::Face::List);
    QCOMPARE(reset.size(), 0);
    QCOMPARE(removed.size(), 0);
  }

  void aFailureShowsItsTextUntilTryAgainAndAFailedReloadKeepsTheRows() {
    f->signIn();
    f->script(kDirectory, Json::object({{"error", "The directory is resting."}}), 503);
    makeModel();
    QVERIFY(waitFace(DirectoryModel::Face::Failed));
    QCOMPARE(model->failure(), QStringLiteral("The directory is resting."));
    QCOMPARE(model->people()->rowCount(), 0);

    model->reload();  // "Try again"
    f->c->flush();
    QCOMPARE(model->face(), DirectoryModel::Face::Loading);
    QVERIFY(waitFace(DirectoryModel::Face::List));
    QVERIFY(model->failure().isEmpty());

    f->script(kDirectory, Json::object({{"error", "down"}}), 500);
    model->reload();  // the header's Refresh
    QVERIFY(f->waitSettled(directoryProvider));
    QVERIFY(f->c->read(directoryProvider).hasError());
    QCOMPARE(model->face(), DirectoryModel::Face::List);
    QCOMPARE(model->people()->rowCount(), 3);
  }

  void anEmptyDirectoryAndASearchWithoutHits_data() {
    QTest::addColumn<bool>("emptyDirectory");
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("searching");
    QTest::newRow("no colleagues yet") << true << QString() << false;
    QTest::newRow("blanks are no search") << true << QStringLiteral("   ") << false;
    QTest::newRow("no matches") << false << QStringLiteral("nobody") << true;
  }
  void anEmptyDirectoryAndASearchWithoutHits() {
    QFETCH(bool, emptyDirectory);
    QFETCH(QString, query);
    QFETCH(bool, searching);
    f->signIn();
    if (emptyDirectory) f->script(kDirectory, Json::object({{"live", true}, {"people", Json::array()}}));
    makeModel();
    model->setQuery(query);
    QVERIFY(QTest::qWaitFor([&] { return !f->c->read(directoryProvider).isLoading(); }, 5000));
    QCOMPARE(model->face(), DirectoryModel::Face::Empty);
    QCOMPARE(model->searching(), searching);
  }

  // The search shortcut's request reaches a screen made after it and one already shown.
  void theSearchShortcutFocusesTheBox() {
    FocusRequest *focus = f->c->read(searchFocusProvider(AppSection::Contacts));
    focus->request();
    model = std::make_unique<DirectoryModel>();
    QSignalSpy focused(model.get(), &DirectoryModel::focusRequested);
    model->attach(*f->c);
    QCOMPARE(focused.size(), 1);
    f->c->read(searchFocusProvider(AppSection::Recents))->request();
    QCOMPARE(focused.size(), 1);
    focus->request();
    QCOMPARE(focused.size(), 2);
    QVERIFY(!focus->take());
  }
};

TAVU_TEST_MAIN(DirectoryModelTest)
#include "directory_model_test.moc"
