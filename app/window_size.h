#pragma once

#include <QSize>
#include <QSizeF>

namespace tavu {

// The main window's start size for a primary display whose visible area (or, when the platform
// gives none, whole size) is `display`: 90 % of each side, at most 1200 × 780.
QSize initialWindowSize(QSizeF display);

inline constexpr QSize kMinimumWindowSize{360, 600};

}  // namespace tavu
