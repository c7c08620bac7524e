/*
 * Builds the app's whole theme for one brightness. tavuTheme() picks the palette and resolves the
 * accent: the system accent first, then the organisation accent, else the palette's own. It then
 * fills the colour scheme, the type scale through type(), the list and navigation labels derived
 * from it, and the component colours. type() and menuLabel() read the current UI language on each
 * call, and tavuTheme() reads the accent settings, so a theme reflects global state at the moment
 * it is built and must be built again when that state changes.
 */
#include "core/theme/theme.h"

#include "core/l10n/language.h"
#include "core/theme/accent.h"

namespace tavu {
namespace {

// Fixed colours used by both variants; kSecondary and kOnSecondary also colour the badges, and
// kError the input error border.
const QColor kSecondary = argb(0xFFFFB43A);
const QColor kOnSecondary = argb(0xFF1A1C4A);
const QColor kError = argb(0xFFD23B3B);

// Takes the colour by value and replaces only its alpha, so withAlpha(p.ink, 0.28) keeps the ink's
// RGB.
QColor withAlpha(QColor color, double alpha) {
  color.setAlphaF(float(alpha));
  return color;
}

bool persianUi() { return currentLanguage() == AppLanguage::fa; }

}  // namespace

QFont TextStyle::font() const {
  QFont result;
  result.setFamilies(QStringList{family} + fallbacks);
  result.setWeight(QFont::Weight(weight));
  // The size is rounded and kept at 1 or more, so a style smaller than half a pixel still yields a
  // usable pixel size.
  result.setPixelSize(qMax(1, qRound(size)));
  return result;
}

QColor mix(const QColor &color, const QColor &other, double t) {
  const QColor a = color.toRgb();
  const QColor b = other.toRgb();
  // Each channel is interpolated linearly, rounded and clamped to 0..255, so a t outside 0..1
  // cannot overflow. For example, red 30 toward 255 at t = 0.45 gives 131.25, which rounds to 131.
  auto channel = [t](int from, int to) { return qBound(0, qRound(from + (to - from) * t), 255); };
  return QColor(channel(a.red(), b.red()), channel(a.green(), b.green()), channel(a.blue(), b.blue()),
                channel(a.alpha(), b.alpha()));
}

TextStyle type(int weight, const QColor &color, double size, double lineHeight, bool heading) {
  TextStyle style;
  style.weight = weight;
  style.color = color;
  style.size = size;
  // Callers pass the line height in pixels; it is stored as a ratio, so (22, 30) becomes about
  // 1.36.
  style.lineHeight = lineHeight / size;
  // "wght" is always the first variation; listTitle below relies on that position.
  style.variations = {{QStringLiteral("wght"), weight}};
  if (persianUi()) {
    style.family = heading ? QStringLiteral("Modam") : QStringLiteral("YekanBakh");
    style.fallbacks = {QStringLiteral("YekanBakh"), QStringLiteral("Modam"), QStringLiteral("Vazirmatn")};
    style.variations.append({QStringLiteral("wdth"), 100});
  } else {
    style.family = QStringLiteral("Inter");
  }
  return style;
}

TextStyle menuLabel(const TextStyle &style) {
  if (!persianUi()) return style;
  TextStyle label = style;
  label.family = QStringLiteral("Modam");
  // A weight of 0 or less falls back to 400 on the "wght" axis, while the family becomes the
  // heading font.
  label.variations = {{QStringLiteral("wght"), style.weight > 0 ? style.weight : 400},
                      {QStringLiteral("wdth"), 100}};
  return label;
}

TavuTheme tavuTheme(Brightness brightness) {
  const TavuPalette &p = TavuPalette::of(brightness);
  TavuTheme theme;
  theme.brightness = brightness;

  QColor accent = p.accent;
  // The built-in accent always gets white text; only a system or organisation accent is passed to
  // onAccent(), which picks the text colour from the accent.
  QColor onPrimary = Qt::white;
  if (const auto system = systemAccentColor()) {
    accent = *system;
    theme.accentSource = AccentSource::system;
  } else if (const auto organization = organizationAccentColor()) {
    accent = *organization;
    theme.accentSource = AccentSource::organization;
  }
  if (theme.accentSource != AccentSource::builtIn) onPrimary = onAccent(accent);

  ColorScheme &c = theme.colors;
  c.primary = accent;
  c.onPrimary = onPrimary;
  c.secondary = kSecondary;
  c.onSecondary = kOnSecondary;
  c.error = kError;
  c.onError = Qt::white;
  c.surface = p.surface;
  c.onSurface = p.ink;
  c.secondaryContainer = p.selected;
  c.onSecondaryContainer = p.ink;
  c.surfaceContainerLowest = p.surface;
  c.surfaceContainerLow = p.canvas;
  c.surfaceContainer = p.canvas;
  c.surfaceContainerHigh = p.raised;
  c.surfaceContainerHighest = p.raised;
  c.onSurfaceVariant = p.muted;
  c.outline = p.lineStrong;
  c.outlineVariant = p.line;

  theme.displaySmall = type(500, p.ink, 34, 40, true);
  theme.headlineMedium = type(700, p.ink, 32, 40, true);
  theme.headlineSmall = type(700, p.ink, 22, 30, true);
  theme.titleLarge = type(500, p.ink, 20, 28, true);
  theme.titleMedium = type(600, p.ink, 16, 26);
  theme.titleSmall = type(600, p.ink, 14, 22);
  theme.bodyLarge = type(400, p.ink, 16, 26);
  theme.bodyMedium = type(400, p.ink, 14, 22);
  theme.bodySmall = type(400, p.muted, 12, 18);
  theme.labelLarge = type(600, p.ink, 14, 18);
  theme.labelMedium = type(600, p.ink, 13, 18);
  theme.labelSmall = type(600, p.muted, 11, 16);

  theme.listTitle = theme.bodyMedium;
  theme.listTitle.weight = 500;
  // listTitle is copied from bodyMedium, so both the weight and the first ("wght") variation must
  // change, or a variable font would still render at 400.
  theme.listTitle.variations[0].value = 500;
  theme.listSubtitle = theme.bodySmall;
  theme.railLabel = theme.labelSmall;
  theme.railLabelSelected = theme.labelSmall;
  theme.railLabelSelected.color = p.ink;
  // Passed through menuLabel() before recolouring, so the Persian UI uses the heading family for
  // navigation labels.
  theme.navLabel = menuLabel(theme.labelSmall);
  theme.navLabel.color = p.muted;
  theme.navLabelSelected = menuLabel(theme.labelSmall);
  theme.navLabelSelected.color = p.ink;

  ComponentTheme &k = theme.components;
  k.background = p.surface;
  k.icon = p.ink;
  k.divider = p.line;
  k.card = p.raised;
  k.cardBorder = p.line;
  k.inputFill = p.raised;
  k.inputFocusedBorder = withAlpha(p.ink, 0.28);
  k.inputErrorBorder = kError;
  k.inputLabel = p.muted;
  k.menuBackground = p.raised;
  k.menuShadow = withAlpha(Qt::black, 0.2);
  k.menuBorder = p.line;
  k.switchThumbOn = onPrimary;
  k.switchThumbOff = p.muted;
  k.switchTrackOn = accent;
  k.switchTrackOff = withAlpha(p.muted, 0.22);
  k.switchOutlineOn = Qt::transparent;
  k.switchOutlineOff = p.lineStrong;
  k.outlinedButtonBorder = p.lineStrong;
  // In the dark variant the accent is moved 45% toward white to stay readable; in the light
  // variant it is used as is.
  k.textButtonForeground = brightness == Brightness::dark ? mix(accent, Qt::white, 0.45) : accent;
  k.segmentedSelectedBackground = p.selected;
  k.segmentedSelectedForeground = p.ink;
  k.segmentedBorder = p.lineStrong;
  k.navBackground = p.canvas;
  k.navIndicator = p.selected;
  k.navSelected = p.ink;
  k.navUnselected = p.muted;
  k.sliderActive = accent;
  k.sliderInactive = withAlpha(p.muted, 0.28);
  k.sliderOverlay = withAlpha(accent, 0.12);
  k.progress = accent;
  k.progressTrack = withAlpha(p.muted, 0.28);
  k.badgeBackground = kSecondary;
  k.badgeText = kOnSecondary;
  k.snackBackground = p.raised;
  k.snackBorder = p.lineStrong;
  // The placeholder is white or black at 0.35 alpha, depending on the brightness, rather than a
  // palette colour.
  k.inputPlaceholder = withAlpha(brightness == Brightness::dark ? QColor(Qt::white) : QColor(Qt::black), 0.35);
  k.toastBackground = argb(0xFF22242C);
  k.toastText = Qt::white;
  // The call and line-status colours are fixed values, identical in both variants.
  k.callAnswer = argb(0xFF13804A);
  k.callHangUp = argb(0xFFD23B3B);
  k.callRinging = argb(0xFFFFB43A);
  k.lineReady = argb(0xFF13804A);
  k.photoScrim = argb(0x8C000000);
  k.photoInk = Qt::white;
  k.photoRemove = argb(0xFFD23B3B);
  return theme;
}

}  // namespace tavu

#include "moc_theme.cpp"
