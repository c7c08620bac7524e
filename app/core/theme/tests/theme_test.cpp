// The palette, the organisation accent, the accent order and the type scale of both languages.
#include "core/l10n/language.h"
#include "core/theme/accent.h"
#include "core/theme/palette.h"
#include "core/theme/theme.h"
#include "tests/suites/test_metatypes.h"
#include "tests/suites/test_suite.h"

#include <QTest>

#include <optional>

using tavu::argb;
using tavu::Brightness;

// Registered so that Brightness and AccentSource can be columns of accentOrder_data.
Q_DECLARE_METATYPE(tavu::Brightness)
Q_DECLARE_METATYPE(tavu::AccentSource)

namespace {
std::optional<QColor> none() { return std::nullopt; }
// Wraps argb(value), so each row can write its expected colour as a single 0xAARRGGBB number.
std::optional<QColor> some(quint32 value) { return argb(value); }
}  // namespace

class ThemeTest : public QObject {
  Q_OBJECT

 private slots:
  // Resets language and both accents before each test, because tavuTheme() reads all three at call
  // time.
  void init() {
    tavu::setCurrentLanguage(tavu::AppLanguage::en);
    tavu::setSystemAccentColor(std::nullopt);
    tavu::setOrganizationAccentColor(std::nullopt);
  }

  // Each row pairs one palette field's light and dark value with its expected ARGB number; the
  // selected and soft rows carry a top byte below 0xFF, so they are translucent, and the check
  // includes alpha.
  void palette_data() {
    QTest::addColumn<QColor>("light");
    QTest::addColumn<QColor>("dark");
    QTest::addColumn<QColor>("expectedLight");
    QTest::addColumn<QColor>("expectedDark");
    const auto &l = tavu::TavuPalette::light();
    const auto &d = tavu::TavuPalette::dark();
    auto row = [](const char *name, const QColor &a, const QColor &b, quint32 x, quint32 y) {
      QTest::newRow(name) << a << b << argb(x) << argb(y);
    };
    row("accent", l.accent, d.accent, 0xFF3B2FD6, 0xFF6A5CF6);
    row("accentForeground", l.accentForeground, d.accentForeground, 0xFFFFFFFF, 0xFFFFFFFF);
    row("warm", l.warm, d.warm, 0xFF8A5300, 0xFFFFB43A);
    row("surface", l.surface, d.surface, 0xFFFFFFFF, 0xFF1B1B1B);
    row("canvas", l.canvas, d.canvas, 0xFFF2F2F0, 0xFF121212);
    row("raised", l.raised, d.raised, 0xFFF4F4F2, 0xFF262626);
    row("ink", l.ink, d.ink, 0xFF1C1C1B, 0xFFECECEA);
    row("muted", l.muted, d.muted, 0xFF6B6B67, 0xFF9A9A96);
    row("line", l.line, d.line, 0xFFE4E4E0, 0xFF2C2C2C);
    row("lineStrong", l.lineStrong, d.lineStrong, 0xFFC4C4BF, 0xFF474745);
    row("selected", l.selected, d.selected, 0x141C1C1B, 0x14ECECEA);
    row("success", l.success, d.success, 0xFF13804A, 0xFF3FBF7F);
    row("successSoft", l.successSoft, d.successSoft, 0x1F13804A, 0x2913804A);
    row("danger", l.danger, d.danger, 0xFFB42F2F, 0xFFF06A6A);
    row("dangerSoft", l.dangerSoft, d.dangerSoft, 0x1FD23B3B, 0x29D23B3B);
  }
  void palette() {
    QFETCH(QColor, light);
    QFETCH(QColor, dark);
    QFETCH(QColor, expectedLight);
    QFETCH(QColor, expectedDark);
    // rgba() compares the packed value, alpha included, and ignores QColor's colour spec, which
    // operator== would also compare.
    QCOMPARE(light.rgba(), expectedLight.rgba());
    QCOMPARE(dark.rgba(), expectedDark.rgba());
  }

  void paletteOfBrightness() {
    // of() must return the very same static palette objects, so the comparison is by address.
    QCOMPARE(&tavu::TavuPalette::of(Brightness::dark), &tavu::TavuPalette::dark());
    QCOMPARE(&tavu::TavuPalette::of(Brightness::light), &tavu::TavuPalette::light());
  }

  // Only "#" followed by exactly six hex digits, in either case, is accepted; the rows named
  // built-in, any missing hash, surrounding whitespace, a wrong digit count, non-hex characters,
  // empty text and absent text all give no colour.
  void parseOrganizationAccent_data() {
    QTest::addColumn<std::optional<QString>>("text");
    QTest::addColumn<std::optional<QColor>>("expected");
    QTest::newRow("upper case accepted") << std::optional<QString>(u"#1E88E5"_qs) << some(0xFF1E88E5);
    QTest::newRow("lower case") << std::optional<QString>(u"#ffe082"_qs) << some(0xFFFFE082);
    QTest::newRow("built-in dark indigo") << std::optional<QString>(u"#6A5CF6"_qs) << none();
    QTest::newRow("built-in blue") << std::optional<QString>(u"#78a7ff"_qs) << none();
    QTest::newRow("built-in lilac") << std::optional<QString>(u"#9c95ff"_qs) << none();
    QTest::newRow("no hash") << std::optional<QString>(u"1e88e5"_qs) << none();
    QTest::newRow("trailing blank") << std::optional<QString>(u"#1e88e5 "_qs) << none();
    QTest::newRow("trailing line feed") << std::optional<QString>(u"#1e88e5\n"_qs) << none();
    QTest::newRow("eight digits") << std::optional<QString>(u"#1e88e5ff"_qs) << none();
    QTest::newRow("three digits") << std::optional<QString>(u"#fff"_qs) << none();
    QTest::newRow("not hexadecimal") << std::optional<QString>(u"#1e88g5"_qs) << none();
    QTest::newRow("empty") << std::optional<QString>(QString()) << none();
    QTest::newRow("null") << std::optional<QString>() << none();
  }
  void parseOrganizationAccent() {
    QFETCH(std::optional<QString>, text);
    QFETCH(std::optional<QColor>, expected);
    const auto parsed = tavu::parseOrganizationAccent(text);
    // Presence is compared first; the colour is compared only when one is expected, since parsed
    // has no value otherwise.
    QCOMPARE(parsed.has_value(), expected.has_value());
    if (expected) QCOMPARE(parsed->rgba(), expected->rgba());
  }

  // System accent beats organisation accent, and either beats the built-in one. With a built-in
  // accent onPrimary stays white; otherwise pale accents such as 0xFFFFE082 or white get the dark
  // text 0xFF14142B, while deep ones such as 0xFF1E88E5 or 0xFF9D5A00 get white.
  void accentOrder_data() {
    QTest::addColumn<std::optional<QColor>>("system");
    QTest::addColumn<std::optional<QColor>>("organization");
    QTest::addColumn<Brightness>("brightness");
    QTest::addColumn<QColor>("primary");
    QTest::addColumn<QColor>("onPrimary");
    QTest::addColumn<tavu::AccentSource>("source");
    const QColor white = argb(0xFFFFFFFF);
    const QColor darkText = argb(0xFF14142B);
    QTest::newRow("built-in, light") << none() << none() << Brightness::light << argb(0xFF3B2FD6) << white
                                     << tavu::AccentSource::builtIn;
    QTest::newRow("built-in, dark") << none() << none() << Brightness::dark << argb(0xFF6A5CF6) << white
                                    << tavu::AccentSource::builtIn;
    QTest::newRow("organisation, pale") << none() << some(0xFFFFE082) << Brightness::light << argb(0xFFFFE082)
                                        << darkText << tavu::AccentSource::organization;
    QTest::newRow("organisation, deep") << none() << some(0xFF1E88E5) << Brightness::dark << argb(0xFF1E88E5)
                                        << white << tavu::AccentSource::organization;
    QTest::newRow("system before organisation") << some(0xFF9D5A00) << some(0xFFFFE082) << Brightness::light
                                                << argb(0xFF9D5A00) << white << tavu::AccentSource::system;
    QTest::newRow("pale system") << some(0xFFFFFFFF) << none() << Brightness::dark << argb(0xFFFFFFFF)
                                 << darkText << tavu::AccentSource::system;
  }
  void accentOrder() {
    QFETCH(std::optional<QColor>, system);
    QFETCH(std::optional<QColor>, organization);
    QFETCH(Brightness, brightness);
    QFETCH(QColor, primary);
    QFETCH(QColor, onPrimary);
    QFETCH(tavu::AccentSource, source);
    // Both sources must be set before tavuTheme() is called, because it reads them only when it
    // builds the theme.
    tavu::setSystemAccentColor(system);
    tavu::setOrganizationAccentColor(organization);
    const tavu::TavuTheme theme = tavu::tavuTheme(brightness);
    QCOMPARE(theme.accentSource, source);
    QCOMPARE(theme.colors.primary.rgba(), primary.rgba());
    QCOMPARE(theme.colors.onPrimary.rgba(), onPrimary.rgba());
    // The switch's on track and thumb must follow primary and onPrimary whatever the accent's
    // source.
    QCOMPARE(theme.components.switchTrackOn.rgba(), primary.rgba());
    QCOMPARE(theme.components.switchThumbOn.rgba(), onPrimary.rgba());
  }

  void textButtonsInTheDarkThemeAreLighter() {
    tavu::setOrganizationAccentColor(argb(0xFF1E88E5));
    // In the light theme the text button uses the accent unchanged.
    QCOMPARE(tavu::tavuTheme(Brightness::light).components.textButtonForeground.rgba(), argb(0xFF1E88E5).rgba());
    // 30 + 225 * 0.45 = 131 (0x83), 136 + 119 * 0.45 = 190 (0xBE), 229 + 26 * 0.45 = 241 (0xF1)
    QCOMPARE(tavu::tavuTheme(Brightness::dark).components.textButtonForeground.rgba(), argb(0xFF83BEF1).rgba());
  }

  // The call buttons and the dots of registered lines keep one green in both variants; the
  // palette's success green of the dark variant is for the call buttons of lists only.
  void callGreenIsTheSameInBothVariants() {
    // Both variants must give the same fixed green, unlike the palette's success colour, which
    // differs by variant.
    for (const Brightness brightness : {Brightness::light, Brightness::dark}) {
      const tavu::ComponentTheme k = tavu::tavuTheme(brightness).components;
      QCOMPARE(k.callAnswer.rgba(), argb(0xFF13804A).rgba());
      QCOMPARE(k.lineReady.rgba(), argb(0xFF13804A).rgba());
    }
  }

  // axes counts the variation entries: Persian styles get "wght" and "wdth", English ones only
  // "wght".
  void typeScaleByLanguage_data() {
    QTest::addColumn<tavu::AppLanguage>("language");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("fallbacks");
    QTest::addColumn<int>("axes");
    QTest::newRow("Persian") << tavu::AppLanguage::fa << "Modam" << "YekanBakh"
                             << QStringList{"YekanBakh", "Modam", "Vazirmatn"} << 2;
    QTest::newRow("English") << tavu::AppLanguage::en << "Inter" << "Inter" << QStringList{} << 1;
  }
  void typeScaleByLanguage() {
    QFETCH(tavu::AppLanguage, language);
    QFETCH(QString, heading);
    QFETCH(QString, body);
    QFETCH(QStringList, fallbacks);
    QFETCH(int, axes);
    tavu::setCurrentLanguage(language);
    const tavu::TavuTheme theme = tavu::tavuTheme(Brightness::light);
    QCOMPARE(theme.headlineSmall.family, heading);
    QCOMPARE(theme.bodyMedium.family, body);
    QCOMPARE(theme.bodyMedium.fallbacks, fallbacks);
    QCOMPARE(theme.headlineSmall.variations.size(), qsizetype(axes));
    QCOMPARE(theme.headlineSmall.variations.first(), (tavu::FontVariation{u"wght"_qs, 700}));
    if (axes == 2) QCOMPARE(theme.bodyMedium.variations.last(), (tavu::FontVariation{u"wdth"_qs, 100}));
    QCOMPARE(theme.headlineSmall.size, 22.0);
    // The line height is stored as a multiple of the size, so 30 px over 22 px is expected as 30.0
    // / 22.0.
    QCOMPARE(theme.headlineSmall.lineHeight, 30.0 / 22.0);
    QCOMPARE(theme.bodySmall.color.rgba(), tavu::TavuPalette::light().muted.rgba());
    // The QFont's family list is the style's family followed by its fallbacks in order.
    QCOMPARE(theme.bodyMedium.font().families(), QStringList{body} + fallbacks);
  }

  // A weight of 0 falls back to 400 on the "wght" axis; in English menuLabel returns the style
  // unchanged, keeping even the Persian family.
  void menuLabelsUseTheHeadingFontInPersian() {
    tavu::setCurrentLanguage(tavu::AppLanguage::fa);
    tavu::TextStyle plain;
    plain.family = u"YekanBakh"_qs;
    plain.weight = 0;
    const tavu::TextStyle label = tavu::menuLabel(plain);
    QCOMPARE(label.family, u"Modam"_qs);
    QCOMPARE(label.variations, (QList<tavu::FontVariation>{{u"wght"_qs, 400}, {u"wdth"_qs, 100}}));
    tavu::setCurrentLanguage(tavu::AppLanguage::en);
    QCOMPARE(tavu::menuLabel(plain).family, u"YekanBakh"_qs);
  }
};

TAVU_TEST_GUILESS_MAIN(ThemeTest)
#include "theme_test.moc"
