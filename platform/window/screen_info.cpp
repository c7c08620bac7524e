/*
 * Reads the primary screen's full size and available geometry. With no primary screen, both fields
 * stay default-constructed.
 */
#include "platform/window/screen_info.h"

#include <QGuiApplication>
#include <QScreen>

namespace tavu::platform {

PrimaryDisplay primaryDisplay() {
  PrimaryDisplay display;
  if (QScreen *screen = QGuiApplication::primaryScreen()) {
    display.size = screen->size();
    display.visibleArea = screen->availableGeometry();
  }
  return display;
}

}  // namespace tavu::platform
