/*
 * Derives the main window's start size from the display area, capping each side on its own.
 */
#include "window_size.h"

#include <cmath>

namespace tavu {

QSize initialWindowSize(QSizeF display) {
  const double width = 0.9 * display.width();
  const double height = 0.9 * display.height();
  // A side that is not capped is rounded to the nearest pixel.
  return QSize(width >= 1200 ? 1200 : int(std::lround(width)), height >= 780 ? 780 : int(std::lround(height)));
}

}  // namespace tavu
