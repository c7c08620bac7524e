#pragma once
// The Win32 side of the window operations the desktop shell needs on the host's top-level window
// (Qt only knows the view inside it): the taskbar button, always on top, a show that takes no
// focus, and a restore from the minimised state. Qt-free, so it is cross-compiled and tested under Wine on its own.

#include <windows.h>

namespace tavu::platform::win32 {

// The top-level window that holds `view` (the host's main window for the app's view).
HWND topLevelOf(HWND view);

// Takes the window's taskbar button away (a tool window) or gives it back (an app window); a shown
// window is hidden and shown again for the taskbar to see it, keeping whether it was active.
void setSkipTaskbar(HWND window, bool skip);

// Keeps the window above every window that is not itself always on top, or lets it go.
void setAlwaysOnTop(HWND window, bool onTop);

// Shows the window at its last size and place without activating it: the foreground window keeps
// the focus. A minimised window comes back the same way.
void showWithoutActivation(HWND window);

// Brings a minimised window back to its state before (maximised stays maximised); else nothing.
void restoreWindow(HWND window);

}  // namespace tavu::platform::win32
