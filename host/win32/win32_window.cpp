/*
 * Creates and runs the host's top-level window. A window class is registered on first use and
 * unregistered once no Win32Window object remains. The window is created hidden, with its origin
 * and size in logical pixels converted by the effective DPI of the monitor at the origin.
 * HostWindowProc ties each window to its object at WM_NCCREATE and sends later messages to the
 * virtual HandleWindowMessage, while subclasses hook in through AfterCreate and BeforeDestroy. An
 * embedded child view is kept filling the client area and holding focus, and the title bar follows
 * the user's light or dark app theme.
 */
#include "host/win32/win32_window.h"

#include "host/core/dpi_scale.h"

#include <dwmapi.h>
#include <shellscalingapi.h>

namespace tavu::host {
namespace {

// Counts Win32Window objects, not open windows; the class is unregistered only when this reaches
// 0, which happens in the last destructor.
int liveWindowCount = 0;
bool windowClassRegistered = false;

constexpr DWORD kImmersiveDarkMode = 20;

void RegisterWindowClass() {
  // Registration is tried once; the flag is set even if RegisterClassW fails.
  if (windowClassRegistered) return;
  WNDCLASSW windowClass{};
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = &Win32Window::HostWindowProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(kIconResource));
  windowClass.lpszClassName = kWindowClassName;
  RegisterClassW(&windowClass);
  windowClassRegistered = true;
}

// Returns the horizontal effective DPI of the monitor nearest the point, or 96 when the query
// fails; for example, a monitor at 150% gives 144.
unsigned MonitorDpi(Point point) {
  HMONITOR monitor = MonitorFromPoint(POINT{point.x, point.y}, MONITOR_DEFAULTTONEAREST);
  UINT dpiX = 96;
  UINT dpiY = 96;
  if (GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpiX, &dpiY) != S_OK) return 96;
  return dpiX;
}

// EnableNonClientDpiScaling is looked up at run time so the program still loads where user32 lacks
// it; it takes effect only while WM_NCCREATE is handled, which is where HostWindowProc calls this.
void EnableScaledNonClientArea(HWND window) {
  using EnableNonClientDpiScalingFn = BOOL(WINAPI *)(HWND);
  HMODULE user32 = GetModuleHandleW(L"User32.dll");
  if (!user32) return;
  auto enable = reinterpret_cast<EnableNonClientDpiScalingFn>(
      reinterpret_cast<void *>(GetProcAddress(user32, "EnableNonClientDpiScaling")));
  if (enable) enable(window);
}

}  // namespace

// Counting objects here and in the destructor keeps the class registered between one window and
// the next.
Win32Window::Win32Window() { ++liveWindowCount; }

Win32Window::~Win32Window() {
  --liveWindowCount;
  // The count is lowered first, so teardown in the last object also unregisters the class.
  TearDownWindow();
}

bool Win32Window::OpenWindow(const wchar_t *title, Point origin, Size size) {
  // Any earlier window is torn down first, so an object owns at most one window.
  TearDownWindow();
  RegisterWindowClass();
  // Origin and size are converted with the same factor, taken from the monitor that holds the
  // logical origin.
  const double scale = ScaleFactorForDpi(MonitorDpi(origin));
  HWND window = CreateWindowW(kWindowClassName, title, WS_OVERLAPPEDWINDOW, Scale(origin.x, scale),
                              Scale(origin.y, scale), Scale(size.width, scale), Scale(size.height, scale), nullptr,
                              nullptr, GetModuleHandleW(nullptr), this);
  if (!window) return false;
  ApplyTitleBarTheme(window);
  // WS_VISIBLE is not set, so the window stays hidden until ShowHostWindow; AfterCreate decides
  // the result.
  return AfterCreate();
}

void Win32Window::TearDownWindow() {
  BeforeDestroy();
  if (window_) {
    // window_ is cleared before DestroyWindow, so the nested TearDownWindow reached through
    // WM_DESTROY does not destroy the window a second time.
    HWND window = window_;
    window_ = nullptr;
    DestroyWindow(window);
  }
  if (liveWindowCount == 0 && windowClassRegistered) {
    UnregisterClassW(kWindowClassName, GetModuleHandleW(nullptr));
    windowClassRegistered = false;
  }
}

void Win32Window::ShowHostWindow() {
  if (window_) ShowWindow(window_, SW_SHOWNORMAL);
}

RECT Win32Window::ClientArea() const {
  RECT area{};
  if (window_) GetClientRect(window_, &area);
  return area;
}

// The child is stored even when null, so passing null stops WM_SIZE and WM_ACTIVATE from touching
// the old child.
void Win32Window::EmbedChildView(HWND child) {
  childView_ = child;
  if (!child) return;
  SetParent(child, window_);
  const RECT area = ClientArea();
  MoveWindow(child, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
  SetFocus(child);
}

LRESULT CALLBACK Win32Window::HostWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // WM_NCCREATE comes before CreateWindowW returns, so the object pointer is stored from the
  // creation parameters here; messages sent before it find no pointer and get default handling.
  if (message == WM_NCCREATE) {
    auto *create = reinterpret_cast<CREATESTRUCTW *>(lparam);
    auto *self = static_cast<Win32Window *>(create->lpCreateParams);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    EnableScaledNonClientArea(window);
    self->window_ = window;
    return DefWindowProcW(window, message, wparam, lparam);
  }
  if (auto *self = reinterpret_cast<Win32Window *>(GetWindowLongPtrW(window, GWLP_USERDATA))) {
    return self->HandleWindowMessage(window, message, wparam, lparam);
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT Win32Window::HandleWindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_DESTROY:
      window_ = nullptr;
      // Nothing may reach this object once the window is gone.
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      // window_ is already null here, so this runs BeforeDestroy and the class check but destroys
      // nothing.
      TearDownWindow();
      // Only a window marked through setQuitWhenDestroyed ends the message loop.
      if (quitWhenDestroyed_) PostQuitMessage(0);
      return 0;
    case WM_DPICHANGED: {
      // lparam points to the rectangle Windows suggests for the new DPI; applying it keeps the
      // window's logical size.
      const auto *suggested = reinterpret_cast<const RECT *>(lparam);
      SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                   suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_SIZE: {
      // Keeps the child view covering the whole client area after every resize.
      if (childView_) {
        const RECT area = ClientArea();
        MoveWindow(childView_, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
      }
      return 0;
    }
    case WM_ACTIVATE:
      // Runs on every WM_ACTIVATE, deactivation included, and gives focus back to the child.
      if (childView_) SetFocus(childView_);
      return 0;
    case WM_DWMCOLORIZATIONCOLORCHANGED:
      ApplyTitleBarTheme(window);
      return 0;
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

// Reads AppsUseLightTheme from the user's hive, where 0 means dark; if the value cannot be read,
// the title bar is left as it is.
void ApplyTitleBarTheme(HWND window) {
  DWORD light = 1;
  DWORD size = sizeof light;
  if (RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                   L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &light, &size) != ERROR_SUCCESS) {
    return;
  }
  const BOOL dark = light == 0;
  DwmSetWindowAttribute(window, kImmersiveDarkMode, &dark, sizeof dark);
}

}  // namespace tavu::host
