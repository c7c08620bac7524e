#pragma once
// The fixed 15-colour palette of the light and the dark theme.

#include <QColor>

namespace tavu {

enum class Brightness { light, dark };

struct TavuPalette {
  QColor accent;            // the built-in indigo
  QColor accentForeground;  // text on the built-in accent
  QColor warm;
  QColor surface;           // page background, lowest surface
  QColor canvas;            // navigation background, low surfaces
  QColor raised;            // cards, fields, menus, snack bars
  QColor ink;               // main text and icons
  QColor muted;             // secondary text, hints, unselected icons
  QColor line;              // dividers, card and menu borders
  QColor lineStrong;        // outlines of buttons, switches and snack bars
  QColor selected;          // selection indicator: ink at alpha 0x14
  QColor success;           // the green call buttons of lists
  QColor successSoft;
  QColor danger;
  QColor dangerSoft;

  static const TavuPalette &light();
  static const TavuPalette &dark();
  // The palette of a theme's brightness: the dark one for a dark theme, else the light one.
  static const TavuPalette &of(Brightness brightness);
};

// A colour written #RRGGBB or, with the alpha first, #AARRGGBB.
QColor argb(quint32 value);

}  // namespace tavu
