// The person and time blocks on the software scene-graph backend, offscreen: PersonAvatar's
// initials, icon, dot and photo (from the session's server, found by extension through the
// directory; a failing photo falls back), and the tinted, turning mark. A screenshot of the blocks
// is kept as test-artifacts/call_ui_blocks.png.
#include "core/call_ui/avatar_images.h"
#include "core/call_ui/tests/photo_bytes.h"
#include "core/data/directory_provider.h"
#include "core/data/tests/data_fixture.h"
#include "core/widgets/tests/quick_scene.h"
#include "platform/assets/asset_paths.h"
#include "tests/suites/test_suite.h"

#include <QDir>
#include <QQuickWindow>
#include <QSGRendererInterface>

using tavu::testing::DataFixture;
using tavu::testing::QuickScene;
using Json = nlohmann::ordered_json;

namespace {

// Wraps the given QML properties in a scene holding one 48 px avatar at (10, 10), named "avatar".
QByteArray avatar(const QString &properties) {
  return QStringLiteral(R"(
import QtQuick
import Tavu.CallUi
Item {
    PersonAvatar { objectName: "avatar"; x: 10; y: 10; size: 48; %1 }
}
)").arg(properties).toUtf8();
}

// Whether `image` has a pixel near `colour` inside `area`.
bool hasColour(const QImage &image, QRect area, QColor colour) {
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      // Nearness is the sum of absolute RGB channel differences, which must stay under 24. For
      // example, (255,180,58) against (250,178,60) sums to 9 and matches.
      if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) + std::abs(c.blue() - colour.blue()) < 24)
        return true;
    }
  return false;
}

}  // namespace

class BlocksTest : public QObject {
  Q_OBJECT

  std::unique_ptr<DataFixture> data_;
  std::unique_ptr<QuickScene> scene_;

  // Each load builds a new scene. It attaches the fixture's container to the scene's engine and
  // installs the avatar image provider before loading the QML, so both are in place when the
  // blocks are created.
  QQuickItem *load(const QByteArray &qml) {
    scene_ = std::make_unique<QuickScene>();
    data_->c->attachTo(*scene_->view().engine());
    tavu::installAvatarImages(*scene_->view().engine(), *data_->c);
    return scene_->load(qml);
  }
  // A missing item counts as not visible.
  bool visible(const char *name) const {
    QQuickItem *item = scene_->find(QString::fromLatin1(name));
    return item && item->isVisible();
  }

 private slots:
  void initTestCase() {
    // The graphics API must be chosen before any QQuickWindow is created. The software backend
    // renders offscreen without a GPU.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    tavu::platform::setAssetsRoot(qEnvironmentVariable("TAVU_SOURCE_DIR") + QStringLiteral("/assets"));
  }
  void init() { data_ = std::make_unique<DataFixture>(); }
  // The scene goes first because its engine was attached to the fixture's container.
  void cleanup() {
    scene_.reset();
    data_.reset();
  }

  // An empty or unknown presence shows no dot. A number shows the icon instead of initials.
  void fallBack_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("presence");
    QTest::addColumn<QString>("initials");
    QTest::addColumn<bool>("icon");
    QTest::addColumn<QColor>("dot");
    QTest::newRow("two words, available") << "Front Desk Team" << "available" << "FT" << false << QColor(0xFF13804A);
    QTest::newRow("one word, on a call") << "reception" << "busy" << "R" << false << QColor(0xFFD23B3B);
    QTest::newRow("a number: icon, no dot") << "+98 21 555" << "" << "" << true << QColor();
    QTest::newRow("blanks, unknown: no dot") << "   " << "unknown" << "?" << false << QColor();
  }
  void fallBack() {
    QFETCH(QString, name);
    QFETCH(QString, presence);
    QFETCH(QString, initials);
    QFETCH(bool, icon);
    QFETCH(QColor, dot);
    // The name is JSON-encoded so it lands in QML as a quoted, escaped string literal. The
    // presence is placed between quotes as it is.
    QVERIFY(load(avatar(QStringLiteral("name: %1; presence: \"%2\"")
                            .arg(QString::fromUtf8(Json(name.toStdString()).dump()), presence))));
    QCOMPARE(visible("avatarIcon"), icon);
    QCOMPARE(visible("avatarInitials"), !icon);
    if (!icon) QCOMPARE(scene_->find(QStringLiteral("avatarInitials"))->property("text").toString(), initials);
    // An invalid colour in the row means the dot must be hidden.
    QCOMPARE(visible("presenceDot"), dot.isValid());
    if (dot.isValid()) {
      QQuickItem *mark = scene_->find(QStringLiteral("presenceDot"));
      QCOMPARE(mark->property("color").value<QColor>(), dot);
      // At the bottom-right corner, 1 px outside the 48 px circle.
      QCOMPARE(mark->x() + mark->width(), 49.0);
      QCOMPARE(mark->y() + mark->height(), 49.0);
    }
  }

  // The avatar is given only a name and an extension. The photo must be found through the scripted
  // directory, then fetched from reza's path with the directory's version and the session's bearer
  // token.
  void photoByExtensionFromTheDirectory() {
    data_->signIn();
    Json directory = DataFixture::fixture("directory");
    directory["people"][0]["avatarVersion"] = 3;  // 1003, reza
    data_->script("/api/phone/directory", directory);
    tavu::phonesystem::ScriptedAnswer photo;
    photo.path = "/api/phone/avatars/reza";
    photo.body = tavu::testing::photoBytes(Qt::blue);
    photo.contentType = "image/png";
    data_->phone.script(photo);
    QVERIFY(load(avatar(QStringLiteral(R"(name: "Reza Karimi"; extension: "1003")"))));
    // The directory and the photo arrive asynchronously, so visibility is polled for up to ten
    // seconds.
    QTRY_VERIFY_WITH_TIMEOUT(visible("avatarPhoto"), 10000);
    QVERIFY(!visible("avatarInitials"));
    // The version travels in the query, so a new avatarVersion gives a new URL.
    QCOMPARE(data_->lastQueryTo("/api/phone/avatars/reza"), QByteArray("v=3"));
    const auto &requests = data_->phone.requests();
    const auto sent = std::find_if(requests.begin(), requests.end(),
                                   [](const auto &r) { return r.path == "/api/phone/avatars/reza"; });
    QVERIFY(sent != requests.end());
    QCOMPARE(sent->header("Authorization"), "Bearer " + data_->c->read(tavu::apiProvider)->token()->toUtf8());
  }

  void failingPhotoFallsBack() {
    data_->signIn();
    // Nothing is scripted for this path. The test expects exactly one request, then an Image
    // error.
    QVERIFY(load(avatar(QStringLiteral(R"(name: "Nobody Here"; username: "nobody"; avatarVersion: 2)"))));
    QTRY_COMPARE_WITH_TIMEOUT(data_->requestsTo("/api/phone/avatars/nobody"), 1, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(scene_->find(QStringLiteral("avatarPhoto"))->property("status").toInt(),
                              int(3) /* Image.Error */, 10000);
    // After the error the initials are shown again, built from the name as usual.
    QVERIFY(visible("avatarInitials"));
    QCOMPARE(scene_->find(QStringLiteral("avatarInitials"))->property("text").toString(), u"NH"_qs);
  }

  // Renders the blocks together in one window and saves the screenshot. It then checks that the
  // animated mark drew its tint and the amber colour within its own box.
  void blocksRenderOnTheSoftwareBackend() {
    QVERIFY(load(QByteArrayLiteral(R"(
import QtQuick
import QtQuick.Layouts
import Tavu.CallUi
import Tavu.Theme
import Tavu.Widgets
Rectangle {
    color: Theme.colors.surface
    ColumnLayout {
        anchors.fill: parent
        spacing: 12
        PanelHeader { Layout.fillWidth: true; title: "History" }
        Row {
            Layout.leftMargin: 24
            spacing: 16
            PersonAvatar { size: 48; name: "Front Desk Team"; presence: "available" }
            PersonAvatar { size: 48; name: "reception"; presence: "busy" }
            PersonAvatar { size: 48; name: "+98 21 555" }
            PersonAvatar { size: 48; name: "Mina Rostami"; presence: "ringing" }
        }
        DayHeader { Layout.leftMargin: 24; heading: "Yesterday" }
        Row {
            Layout.leftMargin: 24
            spacing: 24
            AnimatedTavuMark { objectName: "animated"; size: 96 }
            TavuMark { size: 56 }
        }
        EmptyState {
            Layout.fillWidth: true
            Layout.fillHeight: true
            icon: "icons/person.svg"
            title: "No calls yet"
            message: "Calls you make and receive show up here."
        }
    }
}
)")));
    QCOMPARE(scene_->view().rendererInterface()->graphicsApi(), QSGRendererInterface::Software);
    QQuickItem *mark = scene_->find(QStringLiteral("animated"));
    QQuickItem *star = scene_->find(QStringLiteral("markStar"));
    QVERIFY(mark && star);
    // The star inside the animated mark must report valid before any pixels are checked.
    QVERIFY(star->property("valid").toBool());
    const QImage shot = scene_->view().grabWindow();
    const QString artefacts = qEnvironmentVariable("TAVU_BINARY_DIR") + QStringLiteral("/test-artifacts");
    QDir().mkpath(artefacts);
    QVERIFY(shot.save(artefacts + QStringLiteral("/call_ui_blocks.png")));
    // The star drawn in its tint and the amber dot, inside the mark's box.
    const QRect box = mark->mapRectToScene(QRectF(0, 0, mark->width(), mark->height())).toRect();
    // The expected ink is white when the mark reports dark, else the fixed darker ink.
    const QColor ink = mark->property("dark").toBool() ? QColor(Qt::white) : QColor(0xFF1A1C4A);
    QVERIFY(hasColour(shot, box, ink));
    // The same value presenceColor returns for occupied and ringing.
    QVERIFY(hasColour(shot, box, QColor(0xFFFFB43A)));
  }
};

TAVU_TEST_MAIN(BlocksTest)
#include "blocks_test.moc"
