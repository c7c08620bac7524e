// The screens' theme follows the system's light/dark setting, the language and rebuild requests;
// the registry and portal values of the setting read as they should.
#include "core/l10n/language.h"
#include "core/theme/accent.h"
#include "core/theme/color_scheme.h"
#include "core/theme/theme_model.h"
#include "tests/suites/test_suite.h"

#include <QSignalSpy>
#include <QTest>

Q_DECLARE_METATYPE(std::optional<tavu::Brightness>)

namespace {
// A SystemColorScheme whose brightness the test sets by hand; set() stores the new value before it
// emits changed(), so anything reacting to the signal already reads the new brightness.
class FakeScheme : public tavu::SystemColorScheme {
 public:
  tavu::Brightness value = tavu::Brightness::light;
  tavu::Brightness brightness() const override { return value; }
  void set(tavu::Brightness b) {
    value = b;
    emit changed();
  }
};
}  // namespace

class ThemeModelTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs init() before each test function; it resets the language to English and clears
  // both accent colours, so a Persian language or an accent set by one test does not leak into the
  // next.
  void init() {
    tavu::setCurrentLanguage(tavu::AppLanguage::en);
    tavu::setOrganizationAccentColor(std::nullopt);
    tavu::setSystemAccentColor(std::nullopt);
  }

  void followsTheSystemSetting() {
    FakeScheme scheme;
    tavu::ThemeModel model(&scheme);
    QSignalSpy spy(&model, &tavu::ThemeModel::changed);
    QCOMPARE(model.dark(), false);
    // One set() must produce exactly one changed() from the model, and afterwards the model's
    // colours and success green must match the dark palette.
    scheme.set(tavu::Brightness::dark);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(model.dark(), true);
    QCOMPARE(model.colors().surface.rgba(), tavu::TavuPalette::dark().surface.rgba());
    QCOMPARE(model.success().rgba(), tavu::TavuPalette::dark().success.rgba());
  }

  void rebuildsForTheLanguageAndOnRequest() {
    FakeScheme scheme;
    tavu::ThemeModel model(&scheme);
    tavu::setCurrentLanguage(tavu::AppLanguage::fa);
    // The test emits the display-language signal itself after setting the language, then expects
    // the body font to be Persian.
    emit tavu::displayLanguageSignals().changed();
    QCOMPARE(model.bodyMedium().family, u"YekanBakh"_qs);
    tavu::setOrganizationAccentColor(QColor(0x1E, 0x88, 0xE5));
    // The organisation accent is set first and rebuild() is called explicitly, so the primary
    // colour checked next comes from a rebuild on request.
    model.rebuild();
    QCOMPARE(model.colors().primary.rgba(), QColor(0x1E, 0x88, 0xE5).rgba());
  }

  void appsUseLightTheme_data() {
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<std::optional<tavu::Brightness>>("expected");
    // A registry value of 0 reads as dark and 1 as light; a missing value or a string gives an
    // empty optional rather than a guessed brightness.
    QTest::newRow("dark") << QVariant(0) << std::optional(tavu::Brightness::dark);
    QTest::newRow("light") << QVariant(1) << std::optional(tavu::Brightness::light);
    QTest::newRow("missing") << QVariant() << std::optional<tavu::Brightness>();
    QTest::newRow("not a number") << QVariant(u"dark"_qs) << std::optional<tavu::Brightness>();
  }
  void appsUseLightTheme() {
    QFETCH(QVariant, value);
    QFETCH(std::optional<tavu::Brightness>, expected);
    QCOMPARE(tavu::brightnessFromAppsUseLightTheme(value), expected);
  }

  void portalScheme() {
    // Only 1 reads as dark; both 0 and 2 read as light.
    QCOMPARE(tavu::brightnessFromPortalScheme(0), tavu::Brightness::light);
    QCOMPARE(tavu::brightnessFromPortalScheme(1), tavu::Brightness::dark);
    QCOMPARE(tavu::brightnessFromPortalScheme(2), tavu::Brightness::light);
  }
};

TAVU_TEST_GUILESS_MAIN(ThemeModelTest)
#include "theme_model_test.moc"
