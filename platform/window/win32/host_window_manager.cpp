/*
 * Drives a native Win32 top-level window that hosts a QQuickWindow, acting through the Win32 API
 * on topLevel(), the top level found from the view's handle. Sizes and positions come in logical
 * pixels and are scaled by the window's DPI over 96, and frameFor converts between client area and
 * outer frame. Size limits, the hidden title bar and close prevention are not set on the window
 * directly: handleTopLevelMessage applies them as the window's messages reach it, and it queues
 * every state signal to the event loop.
 */
#include "platform/window/win32/host_window_manager.h"

#include "platform/window/win32/window_ops.h"

#include <QTimer>

#include <algorithm>

namespace tavu::platform {
namespace {

constexpr int kMaxWindowSide = (1 << 24) - 1;

// Rounds half away from zero: 101 at factor 1.5 is 151.5 and gives 152, and -101 gives -152, where
// truncation alone would give 151 and -151.
int scaled(int value, double factor) { return int(value * factor + (value >= 0 ? 0.5 : -0.5)); }

// GetClientRect gives the client rectangle from 0,0; moving it by the screen position of the
// client origin puts it in screen coordinates.
RECT clientOnScreen(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  OffsetRect(&client, origin.x, origin.y);
  return client;
}

}  // namespace

HostWindowManager::HostWindowManager(QQuickWindow *view, QObject *parent) : WindowManager(parent), view_(view) {}

// Null once the view is gone.
HWND HostWindowManager::topLevel() const {
  return view_ ? win32::topLevelOf(reinterpret_cast<HWND>(view_->winId())) : nullptr;
}

// The factor from logical to physical pixels: 144 dpi gives 1.5. With no window, or a dpi of 0,
// the factor is 1.0.
double HostWindowManager::scale() const {
  const HWND window = topLevel();
  const UINT dpi = window ? GetDpiForWindow(window) : 0;
  return dpi > 0 ? dpi / 96.0 : 1.0;
}

// Grows the wanted client rectangle by the current margins between window rectangle and client
// area. With a left margin of 8 and a top margin of 31, a client at 100,100 becomes a frame
// starting at 92,69.
RECT HostWindowManager::frameFor(const RECT &client) const {
  // The frame around the client area stays what it is now (title bar shown or hidden).
  const HWND window = topLevel();
  RECT frame{};
  GetWindowRect(window, &frame);
  const RECT current = clientOnScreen(window);
  return RECT{client.left - (current.left - frame.left), client.top - (current.top - frame.top),
              client.right + (frame.right - current.right), client.bottom + (frame.bottom - current.bottom)};
}

// Takes a pointer to one of the manager's parameterless signals; the lambda keeps it and calls it
// on this object when the event loop runs the queued call.
void HostWindowManager::emitQueued(void (HostWindowManager::*signal)()) {
  // Never from inside the window procedure: a listener may act on the window again.
  QMetaObject::invokeMethod(this, [this, signal] { (this->*signal)(); }, Qt::QueuedConnection);
}

void HostWindowManager::waitUntilReadyToShow(std::function<void()> ready) {
  // The host embeds the view once the engine exists; the steps run from the event loop after that.
  QTimer::singleShot(0, this, std::move(ready));
}

void HostWindowManager::setTitleBarHidden(bool hidden, bool /*windowButtonsVisible*/) {
  // Returns early when nothing changes, so the frame is not measured again for no reason.
  if (titleBarHidden_ == hidden) return;
  titleBarHidden_ = hidden;
  // The frame is measured again (WM_NCCALCSIZE), with or without the caption.
  SetWindowPos(topLevel(), nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// Qt's UTF-16 text is handed over as the wide-character string SetWindowTextW takes.
void HostWindowManager::setTitle(const QString &title) {
  SetWindowTextW(topLevel(), reinterpret_cast<const wchar_t *>(title.utf16()));
}

// Keeps the client area's top-left corner and gives it the new size in physical pixels. frameFor
// turns that into the outer size SetWindowPos takes, and SWP_NOMOVE leaves the position alone.
void HostWindowManager::setSize(QSize size) {
  const RECT client = clientOnScreen(topLevel());
  const double factor = scale();
  const RECT frame = frameFor(RECT{client.left, client.top, client.left + scaled(size.width(), factor),
                                   client.top + scaled(size.height(), factor)});
  SetWindowPos(topLevel(), nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Only stored: the limits take effect when Windows asks for the tracking limits in
// WM_GETMINMAXINFO.
void HostWindowManager::setMinimumSize(QSize size) { minimumSize_ = size; }
void HostWindowManager::setMaximumSize(QSize size) { maximumSize_ = size; }

void HostWindowManager::setResizable(bool resizable) {
  if (!resizable) {
    // Fixed at the size the limits allow: limits set just before must not be undone.
    const QSize current = bounds().size();
    QSize fixed = current;
    // An empty maximum counts as no limit, as it does in WM_GETMINMAXINFO.
    if (maximumSize_.isValid() && !maximumSize_.isEmpty()) fixed = fixed.boundedTo(maximumSize_);
    if (minimumSize_.isValid()) fixed = fixed.expandedTo(minimumSize_);
    minimumSize_ = fixed;
    maximumSize_ = fixed;
    // Resizes only when the limits moved the size: 1200x780 under a maximum of 800x600 becomes
    // 800x600.
    if (fixed != current) setSize(fixed);
  } else {
    // Invalid sizes mean no limits, and WM_GETMINMAXINFO then leaves Windows' defaults in place.
    minimumSize_ = QSize();
    maximumSize_ = QSize();
  }
}

// Centres the outer frame, not the client area, on the work area of the window's monitor, or of
// the primary monitor when the window lies on none. A 1000-wide frame on a 1920-wide area starting
// at 0 gets x = 460.
void HostWindowManager::center() {
  const HWND window = topLevel();
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  if (!GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor)) return;
  RECT frame{};
  GetWindowRect(window, &frame);
  const RECT &area = monitor.rcWork;
  const int x = area.left + ((area.right - area.left) - (frame.right - frame.left)) / 2;
  const int y = area.top + ((area.bottom - area.top) - (frame.bottom - frame.top)) / 2;
  SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Reports the client area, not the frame, in logical pixels, so setBounds(bounds()) leaves the
// window where it is, up to rounding.
QRect HostWindowManager::bounds() const {
  const RECT client = clientOnScreen(topLevel());
  const double factor = scale();
  return QRect(scaled(client.left, 1 / factor), scaled(client.top, 1 / factor),
               scaled(client.right - client.left, 1 / factor), scaled(client.bottom - client.top, 1 / factor));
}

// Unlike setSize, scales the position too, and moves the frame so that the client area, not the
// frame, lands on the given logical point.
void HostWindowManager::setBounds(QRect bounds) {
  const double factor = scale();
  const int left = scaled(bounds.x(), factor);
  const int top = scaled(bounds.y(), factor);
  const RECT frame =
      frameFor(RECT{left, top, left + scaled(bounds.width(), factor), top + scaled(bounds.height(), factor)});
  SetWindowPos(topLevel(), nullptr, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

// Sent again by show and showInactive before a hidden window is shown.
void HostWindowManager::applyStates() {
  win32::setSkipTaskbar(topLevel(), skipTaskbar_);
  win32::setAlwaysOnTop(topLevel(), alwaysOnTop_);
}

void HostWindowManager::showView() {
  // The view draws only once Qt itself has shown it, inside the host's window.
  if (view_ && !view_->isVisible()) view_->show();
}

void HostWindowManager::show() {
  if (!isVisible()) applyStates();
  showView();
  ShowWindow(topLevel(), SW_SHOW);
}

void HostWindowManager::showInactive() {
  if (!isVisible()) applyStates();
  showView();
  win32::showWithoutActivation(topLevel());
}

void HostWindowManager::hide() { ShowWindow(topLevel(), SW_HIDE); }

void HostWindowManager::focus() {
  const HWND window = topLevel();
  // A minimised window is restored first; the window is then raised and asked to become the
  // foreground window.
  if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
  BringWindowToTop(window);
  SetForegroundWindow(window);
}

void HostWindowManager::minimize() { ShowWindow(topLevel(), SW_MINIMIZE); }
void HostWindowManager::maximize() { ShowWindow(topLevel(), SW_MAXIMIZE); }

void HostWindowManager::unmaximize() {
  // Only the state: a hidden window stays hidden and comes back unmaximised.
  const HWND window = topLevel();
  if (!IsZoomed(window)) return;
  WINDOWPLACEMENT placement{};
  placement.length = sizeof(placement);
  GetWindowPlacement(window, &placement);
  // Only the restored placement is written back. A visible window is shown normal; a hidden one
  // stays hidden, and clearing WPF_RESTORETOMAXIMIZED keeps a later show from maximising it.
  placement.showCmd = IsWindowVisible(window) ? SW_SHOWNORMAL : SW_HIDE;
  placement.flags &= ~UINT(WPF_RESTORETOMAXIMIZED);
  SetWindowPlacement(window, &placement);
  // For a hidden window, the WS_MAXIMIZE style bit, which IsZoomed reads, is cleared as well, so
  // isMaximized reports false at once.
  if (placement.showCmd == SW_HIDE) SetWindowLongPtrW(window, GWL_STYLE, GetWindowLongPtrW(window, GWL_STYLE) & ~LONG_PTR(WS_MAXIMIZE));
}

void HostWindowManager::restore() { win32::restoreWindow(topLevel()); }

// Entering full screen stores the placement and style, strips the WS_OVERLAPPEDWINDOW caption and
// borders, and covers the whole monitor, taskbar included. Leaving puts back the stored style and
// placement. A repeated call with the same value does nothing, and failing to read the monitor
// leaves fullScreen_ unchanged.
void HostWindowManager::setFullScreen(bool fullScreen) {
  const HWND window = topLevel();
  if (fullScreen == fullScreen_) return;
  if (fullScreen) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    if (!GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor)) return;
    placementBeforeFullScreen_.length = sizeof(placementBeforeFullScreen_);
    GetWindowPlacement(window, &placementBeforeFullScreen_);
    styleBeforeFullScreen_ = GetWindowLongPtrW(window, GWL_STYLE);
    SetWindowLongPtrW(window, GWL_STYLE, styleBeforeFullScreen_ & ~LONG_PTR(WS_OVERLAPPEDWINDOW));
    const RECT &area = monitor.rcMonitor;
    SetWindowPos(window, HWND_TOP, area.left, area.top, area.right - area.left, area.bottom - area.top,
                 SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
  } else {
    SetWindowLongPtrW(window, GWL_STYLE, styleBeforeFullScreen_);
    SetWindowPlacement(window, &placementBeforeFullScreen_);
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
  }
  fullScreen_ = fullScreen;
}

void HostWindowManager::setAlwaysOnTop(bool onTop) {
  alwaysOnTop_ = onTop;
  win32::setAlwaysOnTop(topLevel(), onTop);
}

void HostWindowManager::setSkipTaskbar(bool skip) {
  skipTaskbar_ = skip;
  win32::setSkipTaskbar(topLevel(), skip);
}

void HostWindowManager::setPreventClose(bool prevent) { preventClose_ = prevent; }

// Both go through the window's own close message, from the host's message loop: the window is
// destroyed there, which ends the loop and the program (the engine goes with the window).
void HostWindowManager::close() { PostMessageW(topLevel(), WM_CLOSE, 0, 0); }

// destroying_ lets this WM_CLOSE past close prevention in handleTopLevelMessage.
void HostWindowManager::destroy() {
  destroying_ = true;
  PostMessageW(topLevel(), WM_CLOSE, 0, 0);
}

// Releases any mouse capture and posts a caption click, so Windows starts its own move loop, as if
// the title bar were dragged.
void HostWindowManager::startDragging() {
  const HWND window = topLevel();
  ReleaseCapture();
  PostMessageW(window, WM_NCLBUTTONDOWN, HTCAPTION, 0);
}

bool HostWindowManager::isVisible() const { return IsWindowVisible(topLevel()) != FALSE; }
// Focused here means the top level is the foreground window.
bool HostWindowManager::isFocused() const { return GetForegroundWindow() == topLevel(); }
bool HostWindowManager::isMinimized() const { return IsIconic(topLevel()) != FALSE; }
bool HostWindowManager::isMaximized() const { return IsZoomed(topLevel()) != FALSE; }

// Returns true when it handled the message, with the reply in *result; false lets the default
// processing run.
bool HostWindowManager::handleTopLevelMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                              LRESULT *result) {
  switch (message) {
    case WM_CLOSE:
      // Unless destroy() was called, the close is cancelled by handling the message, and only
      // closeRequested is queued.
      if (preventClose_ && !destroying_) {
        emitQueued(&HostWindowManager::closeRequested);
        *result = 0;
        return true;
      }
      return false;  // the default: the window is destroyed
    case WM_GETMINMAXINFO: {
      // With no limits stored, Windows keeps its own limits.
      if (!view_ || (!minimumSize_.isValid() && !maximumSize_.isValid())) return false;
      auto *limits = reinterpret_cast<MINMAXINFO *>(lparam);
      const double factor = scale();
      const RECT client = clientOnScreen(window);
      RECT frame{};
      GetWindowRect(window, &frame);
      // The limits are logical client sizes, but Windows wants whole-window sizes in physical
      // pixels: a minimum width of 400 at 1.5 with 16 pixels of borders gives 616.
      const int extraWidth = (frame.right - frame.left) - (client.right - client.left);
      const int extraHeight = (frame.bottom - frame.top) - (client.bottom - client.top);
      if (minimumSize_.isValid() && !minimumSize_.isEmpty()) {
        limits->ptMinTrackSize.x = scaled(minimumSize_.width(), factor) + extraWidth;
        limits->ptMinTrackSize.y = scaled(minimumSize_.height(), factor) + extraHeight;
      }
      if (maximumSize_.isValid() && !maximumSize_.isEmpty()) {
        // Capped at the largest window side before scaling.
        limits->ptMaxTrackSize.x = scaled(std::min(maximumSize_.width(), kMaxWindowSide), factor) + extraWidth;
        limits->ptMaxTrackSize.y = scaled(std::min(maximumSize_.height(), kMaxWindowSide), factor) + extraHeight;
      }
      *result = 0;
      return true;
    }
    case WM_NCCALCSIZE: {
      // Acts only when the caption is hidden, only for the TRUE form of wparam that carries
      // NCCALCSIZE_PARAMS, and not in full screen.
      if (!titleBarHidden_ || wparam == FALSE || fullScreen_) return false;
      // The client area takes the caption's place; the sizing frame stays on the other sides.
      auto *sizes = reinterpret_cast<NCCALCSIZE_PARAMS *>(lparam);
      const UINT dpi = GetDpiForWindow(window);
      const int frameX = GetSystemMetricsForDpi(SM_CXFRAME, dpi) + GetSystemMetricsForDpi(SM_CXPADDEDBORDER, dpi);
      const int frameY = GetSystemMetricsForDpi(SM_CYFRAME, dpi) + GetSystemMetricsForDpi(SM_CXPADDEDBORDER, dpi);
      // rgrc[0] holds the proposed window rectangle on entry and the client rectangle on return;
      // leaving its top edge alone removes the caption.
      RECT &client = sizes->rgrc[0];
      client.left += frameX;
      client.right -= frameX;
      client.bottom -= frameY;
      if (IsZoomed(window)) client.top += frameY;  // a maximised window's frame lies off the screen
      *result = 0;
      return true;
    }
    // Activation and deactivation each queue a signal, without checking whether the focus state
    // changed.
    case WM_ACTIVATE:
      emitQueued(LOWORD(wparam) == WA_INACTIVE ? &HostWindowManager::blurred : &HostWindowManager::focused);
      return false;
    // lastShown_ filters out the repeated WM_SIZE messages that every resize sends, so each state
    // signal fires only on a change. SIZE_RESTORED after minimised gives restored; after maximised
    // it gives unmaximized.
    case WM_SIZE: {
      const Shown before = lastShown_;
      if (wparam == SIZE_MINIMIZED) {
        lastShown_ = Shown::minimized;
        if (before != Shown::minimized) emitQueued(&HostWindowManager::minimized);
      } else if (wparam == SIZE_MAXIMIZED) {
        lastShown_ = Shown::maximized;
        if (before != Shown::maximized) emitQueued(&HostWindowManager::maximized);
      } else if (wparam == SIZE_RESTORED) {
        lastShown_ = Shown::normal;
        if (before == Shown::minimized) emitQueued(&HostWindowManager::restored);
        if (before == Shown::maximized) emitQueued(&HostWindowManager::unmaximized);
      }
      return false;  // the host sizes the view to the client area
    }
    // Show and hide are read from the flags of the position change, so shown and hidden follow the
    // window whatever made it appear or vanish.
    case WM_WINDOWPOSCHANGED: {
      const auto *position = reinterpret_cast<const WINDOWPOS *>(lparam);
      if (position->flags & SWP_SHOWWINDOW) emitQueued(&HostWindowManager::shown);
      if (position->flags & SWP_HIDEWINDOW) emitQueued(&HostWindowManager::hidden);
      return false;
    }
    default:
      return false;
  }
}

}  // namespace tavu::platform

#include "moc_host_window_manager.cpp"
