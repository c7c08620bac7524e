#pragma once
// The primary display as the window rules need it.

#include <QRect>
#include <QSize>

namespace tavu::platform {

struct PrimaryDisplay {
  QSize size;          // the whole display, logical pixels
  QRect visibleArea;   // without taskbar and panels; empty when the platform gives none
};

PrimaryDisplay primaryDisplay();

}  // namespace tavu::platform
