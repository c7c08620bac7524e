// The profile photo's square PNG, the picker's cancel, and the fixed answers of the desktop build.

#include "core/platform/platform_services.h"
#include "core/platform/profile_photo.h"
#include "tests/suites/test_suite.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

using namespace tavu;

namespace {

// Encodes in the given format, so squarePng can be fed bytes that are not already PNG.
QByteArray encode(const QImage &image, const char *format = "PNG") {
  QByteArray bytes;
  QBuffer out(&bytes);
  out.open(QIODevice::WriteOnly);
  image.save(&out, format);
  return bytes;
}

// Red on the left outside the centred square, green inside it, blue on the right.
QImage bands(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::green);
  QPainter painter(&image);
  const int side = std::min(width, height);
  // Same centring as squarePng: for 301 x 200 the side is 200, the left band 50 wide and the right
  // band 51.
  const int left = (width - side) / 2, top = (height - side) / 2;
  painter.fillRect(0, 0, left, height, Qt::red);
  painter.fillRect(left + side, 0, width - left - side, height, Qt::blue);
  // The top and bottom bands only have size in tall pictures; in wide ones top is 0.
  painter.fillRect(0, 0, width, top, Qt::red);
  painter.fillRect(0, top + side, width, height - top - side, Qt::blue);
  return image;
}

}  // namespace

class PlatformServicesTest : public QObject {
  Q_OBJECT

 private slots:
  void squarePng_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("wide 1000 x 500") << 1000 << 500;
    QTest::newRow("tall 300 x 900") << 300 << 900;
    QTest::newRow("small 100 x 100 is scaled up") << 100 << 100;
    QTest::newRow("odd margin 301 x 200") << 301 << 200;
  }
  void squarePng() {
    QFETCH(int, width);
    QFETCH(int, height);
    // Fed as BMP, so the input has to be decoded rather than passed through.
    const QByteArray png = tavu::squarePng(encode(bands(width, height), "BMP"));
    QVERIFY(png.startsWith("\x89PNG"));
    const QImage result = QImage::fromData(png, "PNG");
    QCOMPARE(result.size(), QSize(256, 256));
    // Only the centred square is kept: every edge is green, none of the outside bands shows.
    for (const QPoint point : {QPoint(0, 0), QPoint(255, 0), QPoint(0, 255), QPoint(255, 255), QPoint(128, 128)}) {
      const QColor colour = result.pixelColor(point);
      // Loose limits on each channel leave room for smooth filtering at the edge of the crop.
      QVERIFY2(colour.green() > 200 && colour.red() < 40 && colour.blue() < 40,
               qPrintable(QStringLiteral("%1,%2 is %3").arg(point.x()).arg(point.y()).arg(colour.name())));
    }
  }

  // A string that no image reader recognises throws instead of giving a PNG.
  void notAPicture() { QVERIFY_THROWS_EXCEPTION(ImageDecodeError, tavu::squarePng("no picture here")); }

  void pickerCancelYieldsNothing() {
    // A picker that returns nothing yields nothing, without reading any file.
    QCOMPARE(pickProfilePhoto([] { return std::optional<QString>(); }), std::nullopt);
  }

  void pickedFileBecomesSquarePng() {
    const QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("me.jpg"));
    // Larger than 1600 x 1600, so the picture is scaled down before it is squared; JPEG loss does
    // not matter since only the size is checked.
    QVERIFY(bands(2400, 1800).save(file, "JPG"));
    const auto png = pickProfilePhoto([file] { return std::optional<QString>(file); });
    QVERIFY(png);
    QCOMPARE(QImage::fromData(*png, "PNG").size(), QSize(256, 256));

    // Named like a PNG but holding text, so decoding throws.
    const QString junk = dir.filePath(QStringLiteral("junk.png"));
    QFile out(junk);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write("junk");
    out.close();
    QVERIFY_THROWS_EXCEPTION(ImageDecodeError, pickProfilePhoto([junk] { return std::optional<QString>(junk); }));
  }

  void desktopAnswers() {
    QVERIFY(!isMacApp());
    // waitFor runs each coroutine to its end before comparing.
    QCOMPARE(QCoro::waitFor(KeepConnectedController::chatOnly()), false);
    QCOMPARE(QCoro::waitFor(PhoneService::deviceName()), std::nullopt);
    // Reset first so that no value left by another test can show.
    PushToken::reset();
    QCOMPARE(PushToken::token(), std::nullopt);
    QCOMPARE(PushToken::companion(), std::nullopt);
    MacUpdater::start();  // nothing happens and nothing throws
  }
};

TAVU_TEST_MAIN(PlatformServicesTest)
#include "platform_services_test.moc"
