// The fonts of the theme load from the assets and answer to the family names the theme uses.
#include "core/theme/app_fonts.h"
#include "tests/suites/test_suite.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QTest>

class AppFontsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // Fonts load from the source tree's assets/fonts, found through TAVU_SOURCE_DIR. If Inter is
    // missing, the failure message lists the families that did load.
    const QStringList families = tavu::loadAppFonts(qEnvironmentVariable("TAVU_SOURCE_DIR") + u"/assets/fonts"_qs);
    QVERIFY2(families.contains(u"Inter"_qs), qPrintable(families.join(u", "_qs)));
    QVERIFY(families.contains(u"Vazirmatn"_qs));
    QVERIFY(families.contains(u"Vazirmatn RD"_qs));
  }

  void familyNames_data() {
    QTest::addColumn<QString>("requested");
    QTest::addColumn<QString>("resolved");
    QTest::newRow("Inter") << "Inter" << "Inter";
    QTest::newRow("Vazirmatn") << "Vazirmatn" << "Vazirmatn";
    // The theme's aliases must resolve to the open fonts: YekanBakh to Vazirmatn, and Modam to
    // Vazirmatn RD.
    QTest::newRow("YekanBakh") << "YekanBakh" << "Vazirmatn";
    QTest::newRow("Modam") << "Modam" << "Vazirmatn RD";
  }
  void familyNames() {
    QFETCH(QString, requested);
    QFETCH(QString, resolved);
    // QFontInfo reports the family that was actually matched, so an alias shows up as its real
    // font.
    QCOMPARE(QFontInfo(QFont(requested)).family(), resolved);
  }

  void persianDigitsHaveGlyphs() {
    const QFontMetrics metrics(QFont(u"YekanBakh"_qs));
    // U+06F0 to U+06F9 are the Extended Arabic-Indic digits.
    for (char16_t digit = 0x06F0; digit <= 0x06F9; ++digit) QVERIFY(metrics.inFont(QChar(digit)));
  }

  // A folder that doesn't exist loads nothing instead of failing.
  void missingFolderLoadsNothing() { QVERIFY(tavu::loadAppFonts(u"/nonexistent/fonts"_qs).isEmpty()); }
};

TAVU_TEST_MAIN(AppFontsTest)
#include "app_fonts_test.moc"
