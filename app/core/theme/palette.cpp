/*
 * Defines the light and the dark palette as static constants built on first use, and picks one of
 * them by brightness.
 */
#include "core/theme/palette.h"

namespace tavu {

// The value is read as 0xAARRGGBB, so 0x141C1C1B is 0x1C1C1B at alpha 0x14.
QColor argb(quint32 value) { return QColor::fromRgba(value); }

const TavuPalette &TavuPalette::light() {
  // This is aggregate initialisation: the fifteen colours follow TavuPalette's field order from
  // accent to dangerSoft, so reordering the fields reorders the theme.
  static const TavuPalette palette{
      argb(0xFF3B2FD6), argb(0xFFFFFFFF), argb(0xFF8A5300), argb(0xFFFFFFFF), argb(0xFFF2F2F0),
      argb(0xFFF4F4F2), argb(0xFF1C1C1B), argb(0xFF6B6B67), argb(0xFFE4E4E0), argb(0xFFC4C4BF),
      argb(0x141C1C1B), argb(0xFF13804A), argb(0x1F13804A), argb(0xFFB42F2F), argb(0x1FD23B3B)};
  return palette;
}

const TavuPalette &TavuPalette::dark() {
  static const TavuPalette palette{
      argb(0xFF6A5CF6), argb(0xFFFFFFFF), argb(0xFFFFB43A), argb(0xFF1B1B1B), argb(0xFF121212),
      argb(0xFF262626), argb(0xFFECECEA), argb(0xFF9A9A96), argb(0xFF2C2C2C), argb(0xFF474745),
      argb(0x14ECECEA), argb(0xFF3FBF7F), argb(0x2913804A), argb(0xFFF06A6A), argb(0x29D23B3B)};
  return palette;
}

const TavuPalette &TavuPalette::of(Brightness brightness) {
  return brightness == Brightness::dark ? dark() : light();
}

}  // namespace tavu
