// A sample screen in the Persian UI, right to left with Persian digits in the Persian fonts,
// grabbed offscreen and kept as a test artefact (test-artifacts/l10n_persian_sample.png).
#include "core/l10n/language.h"
#include "core/theme/app_fonts.h"
#include "tests/suites/test_suite.h"

#include <QDir>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

class PersianScreenshotTest : public QObject {
  Q_OBJECT

 private slots:
  void samplePersianScreen() {
    tavu::loadAppFonts(qEnvironmentVariable("TAVU_SOURCE_DIR") + u"/assets/fonts"_qs);
    tavu::setCurrentLanguage(tavu::AppLanguage::fa);
    tavu::setCurrentDigits(tavu::DigitsMode::all);

    QQuickView view;
    view.engine()->addImportPath(u"qrc:/qt/qml"_qs);
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(420, 360);
    const QString qml = qEnvironmentVariable("TAVU_SOURCE_DIR") + u"/app/core/l10n/tests/PersianSample.qml"_qs;
    view.setSource(QUrl::fromLocalFile(qml));
    QVERIFY2(view.status() == QQuickView::Ready, qPrintable(QDebug::toString(view.errors())));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    auto *count = view.rootObject()->findChild<QQuickItem *>(u"count"_qs);
    QVERIFY(count);
    QCOMPARE(count->property("shown").toString(), u"۳ تماس"_qs);
    // Mirrored: a start-aligned label sits on the right in the Persian UI.
    QCOMPARE(count->property("effectiveHorizontalAlignment").toInt(), int(Qt::AlignRight));

    const QImage image = view.grabWindow();
    QVERIFY(!image.isNull());
    const QString artifacts = qEnvironmentVariable("TAVU_BINARY_DIR") + u"/test-artifacts"_qs;
    QVERIFY(QDir().mkpath(artifacts));
    QVERIFY(image.save(artifacts + u"/l10n_persian_sample.png"_qs));
  }
};

TAVU_TEST_MAIN(PersianScreenshotTest)
#include "persian_screenshot_test.moc"
