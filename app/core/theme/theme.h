#pragma once
// The app's theme in its light and dark variant: colour scheme, type scale and the colours and
// sizes of the shared controls, built from the palette, the accent and the UI language's fonts.

#include "core/theme/palette.h"
#include "core/theme/size_theme.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

namespace tavu {

struct FontVariation {
  QString axis;  // "wght", "wdth"
  int value = 0;
  friend bool operator==(const FontVariation &, const FontVariation &) = default;
};

struct TextStyle {
  Q_GADGET
  Q_PROPERTY(QString family MEMBER family)
  Q_PROPERTY(int weight MEMBER weight)
  Q_PROPERTY(QColor color MEMBER color)
  Q_PROPERTY(double size MEMBER size)
  Q_PROPERTY(double lineHeight MEMBER lineHeight)
  Q_PROPERTY(QFont font READ font)

 public:
  QString family;
  QStringList fallbacks;            // tried in order after `family`
  int weight = 400;                 // 100..900
  QColor color;
  double size = 14;                 // logical pixels
  double lineHeight = 1;            // a multiple of the size
  QList<FontVariation> variations;  // for variable fonts

  // The family (then the fallbacks), weight and pixel size as a QFont.
  QFont font() const;
};

struct ColorScheme {
  Q_GADGET
  Q_PROPERTY(QColor primary MEMBER primary)
  Q_PROPERTY(QColor onPrimary MEMBER onPrimary)
  Q_PROPERTY(QColor secondary MEMBER secondary)
  Q_PROPERTY(QColor onSecondary MEMBER onSecondary)
  Q_PROPERTY(QColor error MEMBER error)
  Q_PROPERTY(QColor onError MEMBER onError)
  Q_PROPERTY(QColor surface MEMBER surface)
  Q_PROPERTY(QColor onSurface MEMBER onSurface)
  Q_PROPERTY(QColor secondaryContainer MEMBER secondaryContainer)
  Q_PROPERTY(QColor onSecondaryContainer MEMBER onSecondaryContainer)
  Q_PROPERTY(QColor surfaceContainerLowest MEMBER surfaceContainerLowest)
  Q_PROPERTY(QColor surfaceContainerLow MEMBER surfaceContainerLow)
  Q_PROPERTY(QColor surfaceContainer MEMBER surfaceContainer)
  Q_PROPERTY(QColor surfaceContainerHigh MEMBER surfaceContainerHigh)
  Q_PROPERTY(QColor surfaceContainerHighest MEMBER surfaceContainerHighest)
  Q_PROPERTY(QColor onSurfaceVariant MEMBER onSurfaceVariant)
  Q_PROPERTY(QColor outline MEMBER outline)
  Q_PROPERTY(QColor outlineVariant MEMBER outlineVariant)

 public:
  QColor primary, onPrimary, secondary, onSecondary, error, onError, surface, onSurface;
  QColor secondaryContainer, onSecondaryContainer;
  QColor surfaceContainerLowest, surfaceContainerLow, surfaceContainer, surfaceContainerHigh,
      surfaceContainerHighest;
  QColor onSurfaceVariant, outline, outlineVariant;
};

// The colours and sizes of the shared controls (radius 12 unless named otherwise).
struct ComponentTheme {
  Q_GADGET
  Q_PROPERTY(int radius MEMBER radius)
  Q_PROPERTY(QColor background MEMBER background)
  Q_PROPERTY(QColor icon MEMBER icon)
  Q_PROPERTY(QColor divider MEMBER divider)
  Q_PROPERTY(QColor card MEMBER card)
  Q_PROPERTY(QColor cardBorder MEMBER cardBorder)
  Q_PROPERTY(QColor inputFill MEMBER inputFill)
  Q_PROPERTY(QColor inputFocusedBorder MEMBER inputFocusedBorder)
  Q_PROPERTY(QColor inputErrorBorder MEMBER inputErrorBorder)
  Q_PROPERTY(QColor inputLabel MEMBER inputLabel)
  Q_PROPERTY(QColor menuBackground MEMBER menuBackground)
  Q_PROPERTY(QColor menuShadow MEMBER menuShadow)
  Q_PROPERTY(QColor menuBorder MEMBER menuBorder)
  Q_PROPERTY(int menuElevation MEMBER menuElevation)
  Q_PROPERTY(int popupMenuElevation MEMBER popupMenuElevation)
  Q_PROPERTY(int menuItemMinWidth MEMBER menuItemMinWidth)
  Q_PROPERTY(int menuItemMinHeight MEMBER menuItemMinHeight)
  Q_PROPERTY(int menuItemRadius MEMBER menuItemRadius)
  Q_PROPERTY(QColor switchThumbOn MEMBER switchThumbOn)
  Q_PROPERTY(QColor switchThumbOff MEMBER switchThumbOff)
  Q_PROPERTY(QColor switchTrackOn MEMBER switchTrackOn)
  Q_PROPERTY(QColor switchTrackOff MEMBER switchTrackOff)
  Q_PROPERTY(QColor switchOutlineOn MEMBER switchOutlineOn)
  Q_PROPERTY(QColor switchOutlineOff MEMBER switchOutlineOff)
  Q_PROPERTY(int buttonMinHeight MEMBER buttonMinHeight)
  Q_PROPERTY(QColor outlinedButtonBorder MEMBER outlinedButtonBorder)
  Q_PROPERTY(QColor textButtonForeground MEMBER textButtonForeground)
  Q_PROPERTY(QColor segmentedSelectedBackground MEMBER segmentedSelectedBackground)
  Q_PROPERTY(QColor segmentedSelectedForeground MEMBER segmentedSelectedForeground)
  Q_PROPERTY(QColor segmentedBorder MEMBER segmentedBorder)
  Q_PROPERTY(QColor navBackground MEMBER navBackground)
  Q_PROPERTY(QColor navIndicator MEMBER navIndicator)
  Q_PROPERTY(QColor navSelected MEMBER navSelected)
  Q_PROPERTY(QColor navUnselected MEMBER navUnselected)
  Q_PROPERTY(int navBarHeight MEMBER navBarHeight)
  Q_PROPERTY(int navIconSize MEMBER navIconSize)
  Q_PROPERTY(int sliderTrackHeight MEMBER sliderTrackHeight)
  Q_PROPERTY(QColor sliderActive MEMBER sliderActive)
  Q_PROPERTY(QColor sliderInactive MEMBER sliderInactive)
  Q_PROPERTY(QColor sliderOverlay MEMBER sliderOverlay)
  Q_PROPERTY(QColor progress MEMBER progress)
  Q_PROPERTY(QColor progressTrack MEMBER progressTrack)
  Q_PROPERTY(QColor badgeBackground MEMBER badgeBackground)
  Q_PROPERTY(QColor badgeText MEMBER badgeText)
  Q_PROPERTY(QColor snackBackground MEMBER snackBackground)
  Q_PROPERTY(QColor snackBorder MEMBER snackBorder)
  Q_PROPERTY(int snackBottomMargin MEMBER snackBottomMargin)
  Q_PROPERTY(int switchTrackWidth MEMBER switchTrackWidth)
  Q_PROPERTY(int switchTrackHeight MEMBER switchTrackHeight)
  Q_PROPERTY(int switchThumbSize MEMBER switchThumbSize)
  Q_PROPERTY(int menuItemRoomyHeight MEMBER menuItemRoomyHeight)
  Q_PROPERTY(int settingsRowHeight MEMBER settingsRowHeight)
  Q_PROPERTY(int settingsRowRoomyHeight MEMBER settingsRowRoomyHeight)
  Q_PROPERTY(int settingsRowPadding MEMBER settingsRowPadding)
  Q_PROPERTY(int settingsValueMaxWidth MEMBER settingsValueMaxWidth)
  Q_PROPERTY(int settingsSectionGap MEMBER settingsSectionGap)
  Q_PROPERTY(QColor inputPlaceholder MEMBER inputPlaceholder)
  Q_PROPERTY(QColor toastBackground MEMBER toastBackground)
  Q_PROPERTY(QColor toastText MEMBER toastText)
  Q_PROPERTY(QColor callAnswer MEMBER callAnswer)
  Q_PROPERTY(QColor callHangUp MEMBER callHangUp)
  Q_PROPERTY(QColor callRinging MEMBER callRinging)
  Q_PROPERTY(QColor lineReady MEMBER lineReady)
  Q_PROPERTY(QColor photoScrim MEMBER photoScrim)
  Q_PROPERTY(QColor photoInk MEMBER photoInk)
  Q_PROPERTY(QColor photoRemove MEMBER photoRemove)

 public:
  int radius = 12;
  QColor background, icon, divider, card, cardBorder;
  QColor inputFill, inputFocusedBorder, inputErrorBorder, inputLabel;
  QColor menuBackground, menuShadow, menuBorder;
  int menuElevation = 3, popupMenuElevation = 8, menuItemMinWidth = 160, menuItemMinHeight = 38,
      menuItemRadius = 8;
  QColor switchThumbOn, switchThumbOff, switchTrackOn, switchTrackOff, switchOutlineOn, switchOutlineOff;
  int buttonMinHeight = 48;
  QColor outlinedButtonBorder, textButtonForeground;
  QColor segmentedSelectedBackground, segmentedSelectedForeground, segmentedBorder;
  QColor navBackground, navIndicator, navSelected, navUnselected;
  int navBarHeight = 68, navIconSize = 24, sliderTrackHeight = 4;
  QColor sliderActive, sliderInactive, sliderOverlay, progress, progressTrack;
  QColor badgeBackground, badgeText, snackBackground, snackBorder;
  int snackBottomMargin = 24;
  // The compact switch at the end of settings rows.
  int switchTrackWidth = 36, switchTrackHeight = 20, switchThumbSize = 14;
  // Settings rows and the entries of their drop-down menus; the roomy heights are the handheld
  // flavour's. The row's value is cut at settingsValueMaxWidth; sections keep settingsSectionGap
  // below them.
  int menuItemRoomyHeight = 48, settingsRowHeight = 52, settingsRowRoomyHeight = 60, settingsRowPadding = 16,
      settingsValueMaxWidth = 280, settingsSectionGap = 24;
  QColor inputPlaceholder;
  QColor toastBackground, toastText;  // the same in both variants
  QColor callAnswer, callHangUp;       // the call screen's green and red buttons, in both variants
  QColor callRinging;                  // the amber of an incoming call that rings, in both variants
  QColor lineReady;                    // the dot of a registered line, in both variants
  // The profile photo's control: the dark circle over the photo, its icons, the remove badge.
  QColor photoScrim, photoInk, photoRemove;
};

enum class AccentSource { builtIn, system, organization };

struct TavuTheme {
  Brightness brightness = Brightness::light;
  AccentSource accentSource = AccentSource::builtIn;
  ColorScheme colors;
  TextStyle displaySmall, headlineMedium, headlineSmall, titleLarge, titleMedium, titleSmall;
  TextStyle bodyLarge, bodyMedium, bodySmall, labelLarge, labelMedium, labelSmall;
  TextStyle listTitle, listSubtitle, navLabel, navLabelSelected, railLabel, railLabelSelected;
  ComponentTheme components;
  SizeTheme sizes;
};

// The complete theme for one brightness, from the palette, systemAccentColor() /
// organizationAccentColor() and currentLanguage() as they are at this call.
TavuTheme tavuTheme(Brightness brightness);

// One role of the type scale: Persian UI "Modam" for headings, else "YekanBakh", with the
// fallbacks "YekanBakh", "Modam", "Vazirmatn" and the axes "wght" and "wdth" = 100; English UI
// "Inter" with only "wght".
TextStyle type(int weight, const QColor &color, double size, double lineHeight, bool heading = false);

// The navigation labels: in the Persian UI the style in "Modam" ("wght" its weight, "wdth" 100);
// in the English UI the style unchanged.
TextStyle menuLabel(const TextStyle &style);

// `color` mixed `t` of the way toward `other` (0 keeps `color`).
QColor mix(const QColor &color, const QColor &other, double t);

}  // namespace tavu

Q_DECLARE_METATYPE(tavu::TextStyle)
Q_DECLARE_METATYPE(tavu::ColorScheme)
Q_DECLARE_METATYPE(tavu::ComponentTheme)
