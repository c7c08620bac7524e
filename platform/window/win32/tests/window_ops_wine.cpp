// The Win32 window operations on real windows under Wine with openbox: a window shown without
// activation leaves the focus where it was, the taskbar style switches both ways on a shown
// window without taking the focus, always-on-top both ways, and a minimised window is restored
// to its state before.
#include "platform/window/win32/window_ops.h"

#include <cstdio>

namespace {

int failures = 0;

void check(bool ok, const char *what) {
  std::printf("%s - %s\n", ok ? "ok  " : "FAIL", what);
  if (!ok) ++failures;
}

void pump() {
  MSG message;
  for (int i = 0; i < 50; ++i) {
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    Sleep(10);
  }
}

HWND makeWindow(const wchar_t *title, int x) {
  return CreateWindowExW(0, L"TavuWindowOpsTest", title, WS_OVERLAPPEDWINDOW, x, 40, 400, 300, nullptr, nullptr,
                         GetModuleHandleW(nullptr), nullptr);
}

bool hasStyle(HWND window, LONG_PTR bits) { return (GetWindowLongPtrW(window, GWL_EXSTYLE) & bits) == bits; }

}  // namespace

int main() {
  using namespace tavu::platform::win32;
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"TavuWindowOpsTest";
  RegisterClassW(&windowClass);

  HWND other = makeWindow(L"other", 20);
  HWND banner = makeWindow(L"banner", 500);
  ShowWindow(other, SW_SHOW);
  SetForegroundWindow(other);
  pump();
  check(GetForegroundWindow() == other, "the other window has the focus at first");

  showWithoutActivation(banner);
  pump();
  check(IsWindowVisible(banner) != FALSE, "the window shown without activation is visible");
  check(GetForegroundWindow() == other, "and the other window keeps the focus");

  setSkipTaskbar(banner, true);
  pump();
  check(hasStyle(banner, WS_EX_TOOLWINDOW) && !hasStyle(banner, WS_EX_APPWINDOW), "skip-taskbar makes a tool window");
  check(IsWindowVisible(banner) != FALSE, "which stays shown");
  check(GetForegroundWindow() == other, "without taking the focus");
  setSkipTaskbar(banner, false);
  pump();
  check(hasStyle(banner, WS_EX_APPWINDOW) && !hasStyle(banner, WS_EX_TOOLWINDOW), "and back to an app window");

  setAlwaysOnTop(banner, true);
  pump();
  check(hasStyle(banner, WS_EX_TOPMOST), "always on top");
  setAlwaysOnTop(banner, false);
  pump();
  check(!hasStyle(banner, WS_EX_TOPMOST), "and no longer on top");

  ShowWindow(banner, SW_MINIMIZE);
  pump();
  check(IsIconic(banner) != FALSE, "the window is minimised");
  showWithoutActivation(banner);
  pump();
  // (Wine hands the focus to a window it brings back from the minimised state, whatever the show
  // command says, so only the return is checked here.)
  check(IsIconic(banner) == FALSE && IsWindowVisible(banner) != FALSE, "a minimised window comes back");

  ShowWindow(banner, SW_MAXIMIZE);
  ShowWindow(banner, SW_MINIMIZE);
  pump();
  restoreWindow(banner);
  pump();
  check(IsIconic(banner) == FALSE && IsZoomed(banner) != FALSE, "restore brings a maximised window back maximised");
  RECT before{};
  GetWindowRect(banner, &before);
  restoreWindow(banner);
  pump();
  RECT after{};
  GetWindowRect(banner, &after);
  check(EqualRect(&before, &after) != FALSE && IsZoomed(banner) != FALSE, "restore leaves a window that is not minimised alone");

  HWND child = CreateWindowExW(0, L"TavuWindowOpsTest", L"view", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, banner, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  check(topLevelOf(child) == banner, "the top-level window of an embedded view is its host window");
  check(topLevelOf(banner) == banner, "a top-level window is its own");

  DestroyWindow(banner);
  DestroyWindow(other);
  std::printf("%d failure(s)\n", failures);
  return failures == 0 ? 0 : 1;
}
