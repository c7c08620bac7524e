// The Calls section as QML, offscreen, against the test telephone system: with a further page of
// the history on the server, the list ends in "Load more", which asks for that page. The list
// rows live in a file with bound components, where a list's own footer is never made.

#include "core/data/tests/data_fixture.h"
#include "core/l10n/language.h"
#include "core/l10n/translation.h"
#include "platform/assets/asset_paths.h"
#include "quick_scene.h"
#include "tests/suites/test_suite.h"

#include <QTest>

using namespace tavu;
using testing::DataFixture;
using testing::Json;
using testing::QuickScene;

namespace {

const QByteArray kHistoryPath = "/api/phone/history";

const QByteArray kScene = R"(
import QtQuick
import Tavu.Recents
Rectangle {
    color: "white"
    RecentsView { anchors.fill: parent }
}
)";

// `count` answered outgoing calls a minute apart.
Json history(int count) {
  Json calls = Json::array();
  const qint64 start = QDateTime(QDate(2026, 3, 2), QTime(11, 0)).toSecsSinceEpoch();
  for (int i = 1; i <= count; ++i)
    calls.push_back(Json::object({{"id", "c" + std::to_string(i)}, {"direction", "outbound"}, {"callerNumber", "1001"},
                                  {"destinationNumber", "0935000" + std::to_string(1000 + i)}, {"disposition", "ANSWERED"},
                                  {"outcome", "ANSWERED"}, {"startedAt", start - 60 * i}, {"duration", 30}}));
  return calls;
}

}  // namespace

class RecentsViewQmlTest : public QObject {
  Q_OBJECT

  std::unique_ptr<DataFixture> f;
  std::unique_ptr<QuickScene> scene;

 private slots:
  void initTestCase() {
    if (const QString source = qEnvironmentVariable("TAVU_SOURCE_DIR"); !source.isEmpty())
      platform::setAssetsRoot(source + QStringLiteral("/assets"));
  }
  void cleanup() {
    scene.reset();
    f.reset();
  }

  void loadMoreEndsTheListAndAsksTheNextPage() {
    f = std::make_unique<DataFixture>();
    f->clock->setNow(QDateTime(QDate(2026, 3, 2), QTime(12, 0)));
    QVERIFY(f->admin(QStringLiteral("/admin/history"), Json::object({{"records", history(8)}, {"pageSize", 4}})));
    f->signIn();
    scene = std::make_unique<QuickScene>(QSize{480, 1200});
    f->c->attachTo(*scene->view().engine());
    QVERIFY(scene->load(kScene));
    const auto loadMore = [&] { return scene->find(QStringLiteral("loadMore")); };
    QVERIFY(QTest::qWaitFor([&] { return loadMore() && loadMore()->isVisible(); }, 5000));
    QCOMPARE(f->requestsTo(kHistoryPath), 1);
    scene->click(loadMore());
    QTRY_COMPARE(f->requestsTo(kHistoryPath), 2);
  }

  // With "Persian everywhere" a number shown as a row's name has Persian digits, as every text of
  // the text label has.
  void aNumberAsNameFollowsTheDigitMode() {
    setCurrentLanguage(AppLanguage::fa);
    setCurrentDigits(DigitsMode::all);
    f = std::make_unique<DataFixture>();
    f->clock->setNow(QDateTime(QDate(2026, 3, 2), QTime(12, 0)));
    QVERIFY(f->admin(QStringLiteral("/admin/history"), Json::object({{"records", history(1)}})));
    f->signIn();
    scene = std::make_unique<QuickScene>(QSize{480, 800});
    f->c->attachTo(*scene->view().engine());
    QVERIFY(scene->load(kScene));
    // The names the rows show (a list keeps spare delegates without one).
    const auto name = [&] {
      QList<QQuickItem *> items{scene->root()};
      for (qsizetype i = 0; i < items.size(); ++i) {
        if (items.at(i)->objectName() == QLatin1String("rowName") && !items.at(i)->property("label").toString().isEmpty())
          return items.at(i)->property("shown").toString();
        items.append(items.at(i)->childItems());
      }
      return QString();
    };
    const bool shown = QTest::qWaitFor([&] { return !name().isEmpty(); }, 5000);
    const QString text = name();
    setCurrentLanguage(AppLanguage::en);
    QVERIFY(shown);
    QCOMPARE(text, toPersianDigits(QStringLiteral("09350001001")));
  }
};

TAVU_TEST_MAIN(RecentsViewQmlTest)
#include "recents_view_qml_test.moc"
