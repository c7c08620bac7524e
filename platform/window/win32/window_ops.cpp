#include "platform/window/win32/window_ops.h"

namespace tavu::platform::win32 {

HWND topLevelOf(HWND view) {
  HWND root = view ? GetAncestor(view, GA_ROOT) : nullptr;
  return root ? root : view;
}

void setSkipTaskbar(HWND window, bool skip) {
  const LONG_PTR style = GetWindowLongPtrW(window, GWL_EXSTYLE);
  const LONG_PTR next = skip ? (style | WS_EX_TOOLWINDOW) & ~LONG_PTR(WS_EX_APPWINDOW)
                             : (style & ~LONG_PTR(WS_EX_TOOLWINDOW)) | WS_EX_APPWINDOW;
  if (next == style) return;
  const bool shown = IsWindowVisible(window) != FALSE;
  const bool active = GetForegroundWindow() == window;
  // The taskbar reads the style when a window is shown.
  if (shown) ShowWindow(window, SW_HIDE);
  SetWindowLongPtrW(window, GWL_EXSTYLE, next);
  SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  if (shown) ShowWindow(window, active ? SW_SHOW : SW_SHOWNA);
}

void setAlwaysOnTop(HWND window, bool onTop) {
  SetWindowPos(window, onTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void showWithoutActivation(HWND window) {
  // Not activatable while it is shown: neither Windows nor a window manager under it may hand it
  // the focus then. Afterwards a click may activate it again.
  const LONG_PTR style = GetWindowLongPtrW(window, GWL_EXSTYLE);
  SetWindowLongPtrW(window, GWL_EXSTYLE, style | WS_EX_NOACTIVATE);
  ShowWindow(window, SW_SHOWNOACTIVATE);
  SetWindowLongPtrW(window, GWL_EXSTYLE, style);
}

void restoreWindow(HWND window) {
  if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
}

}  // namespace tavu::platform::win32
