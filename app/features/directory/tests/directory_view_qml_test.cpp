// The contacts section as QML, offscreen, against the test telephone system: a failed first load
// shows its text with "Try again" and the header's Refresh beside the title, and either of them
// brings the list once the server answers again. Both buttons are handed to shared blocks that
// build them later, which a file with bound components cannot do.

#include "core/data/tests/data_fixture.h"
#include "platform/assets/asset_paths.h"
#include "quick_scene.h"
#include "tests/suites/test_suite.h"

#include <QTest>

using namespace tavu;
using testing::DataFixture;
using testing::Json;
using testing::QuickScene;

namespace {

const QByteArray kDirectoryPath = "/api/phone/directory";

const QByteArray kScene = R"(
import QtQuick
import Tavu.Directory
Rectangle {
    color: "white"
    DirectoryView { anchors.fill: parent }
}
)";

}  // namespace

class DirectoryViewQmlTest : public QObject {
  Q_OBJECT

  std::unique_ptr<DataFixture> f;
  std::unique_ptr<QuickScene> scene;

  bool shows(const QString &name) {
    return QTest::qWaitFor([&] { return scene->findAccessible(name) != nullptr; }, 5000);
  }

 private slots:
  void initTestCase() {
    if (const QString source = qEnvironmentVariable("TAVU_SOURCE_DIR"); !source.isEmpty())
      platform::setAssetsRoot(source + QStringLiteral("/assets"));
  }
  void init() {
    f = std::make_unique<DataFixture>();
    f->signIn();
    f->script(kDirectoryPath, Json::object({{"error", "The directory is resting."}}), 503);
    scene = std::make_unique<QuickScene>(QSize{480, 720});
    f->c->attachTo(*scene->view().engine());
    QVERIFY(scene->load(kScene));
    QVERIFY(shows(QStringLiteral("Could not load contacts")));
    QVERIFY(shows(QStringLiteral("The directory is resting.")));
  }
  void cleanup() {
    scene.reset();
    f.reset();
  }

  void recoversFromAFailure_data() {
    QTest::addColumn<QString>("control");
    QTest::newRow("Try again") << QStringLiteral("Try again");
    QTest::newRow("the header's Refresh") << QStringLiteral("Refresh");
  }
  void recoversFromAFailure() {
    QFETCH(QString, control);
    QVERIFY2(shows(control), qPrintable(control + QStringLiteral(" is not shown")));
    const int before = f->requestsTo(kDirectoryPath);
    scene->click(scene->findAccessible(control));
    QTRY_COMPARE(f->requestsTo(kDirectoryPath), before + 1);
    QTRY_VERIFY(scene->find(QStringLiteral("directoryList")) && scene->find(QStringLiteral("directoryList"))->isVisible());
    QVERIFY(!scene->findAccessible(QStringLiteral("Could not load contacts")));
  }
};

TAVU_TEST_MAIN(DirectoryViewQmlTest)
#include "directory_view_qml_test.moc"
