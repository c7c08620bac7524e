/*
 * Holds the process-wide flavour flag and main-window pointer in function-local statics, and
 * passes each chrome action to that window only when the desktop flavour is on and a window is
 * set; otherwise the action does nothing.
 */
#include "core/widgets/window_chrome.h"

#include "platform/window/window_manager.h"

namespace tavu {
namespace {

bool &desktopFlag() {
  // Read once on first use; setDesktopFlavour overrides it from then on.
  static bool desktop = qEnvironmentVariableIsEmpty("TAVU_TEST_HARNESS");
  return desktop;
}

platform::WindowManager *&mainWindowSlot() {
  static platform::WindowManager *window = nullptr;
  return window;
}

}  // namespace

bool isDesktop() { return desktopFlag(); }
void setDesktopFlavour(bool desktop) { desktopFlag() = desktop; }
int gutter() { return isDesktop() ? 24 : 16; }
bool roomy() { return !isDesktop(); }

platform::WindowManager *mainWindow() { return mainWindowSlot(); }
void setMainWindow(platform::WindowManager *window) { mainWindowSlot() = window; }

WindowChrome::WindowChrome(QObject *parent) : QObject(parent) {
  if (platform::WindowManager *window = mainWindow()) {
    // Connected only to the window set when this object is constructed; a window set later sends
    // no maximizedChanged here.
    for (auto signal : {&platform::WindowManager::maximized, &platform::WindowManager::unmaximized,
                        &platform::WindowManager::restored}) {
      QObject::connect(window, signal, this, &WindowChrome::maximizedChanged);
    }
  }
}

bool WindowChrome::maximized() const {
  platform::WindowManager *window = mainWindow();
  return window && window->isMaximized();
}

void WindowChrome::startDragging() {
  if (platform::WindowManager *window = mainWindow(); window && isDesktop()) window->startDragging();
}

void WindowChrome::toggleMaximized() {
  platform::WindowManager *window = mainWindow();
  if (!window || !isDesktop()) return;
  // A double-click on a drag area lands here, so the first one maximises and the second restores.
  if (window->isMaximized()) {
    window->unmaximize();
  } else {
    window->maximize();
  }
}

void WindowChrome::minimize() {
  if (platform::WindowManager *window = mainWindow(); window && isDesktop()) window->minimize();
}

void WindowChrome::close() {
  // Only asks: the desktop shell decides whether that hides to the tray or shows the call banner.
  if (platform::WindowManager *window = mainWindow(); window && isDesktop()) window->close();
}

}  // namespace tavu

#include "moc_window_chrome.cpp"
