// A helper for the Wine tests.
//   window_probe show   prints "<x> <y> <width> <height> visible=<0|1>" for each main window
//   window_probe close  asks each main window to close
//   window_probe hang   makes a main window that never answers a message (a hung instance)

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <cwchar>

namespace {

BOOL CALLBACK visitWindow(HWND window, LPARAM close) {
  wchar_t className[64] = {};
  wchar_t title[64] = {};
  GetClassNameW(window, className, 64);
  GetWindowTextW(window, title, 64);
  if (std::wcscmp(className, L"RUNNER_HOST_WINDOW") == 0 && std::wcscmp(title, L"Tavu") == 0) {
    if (close) {
      PostMessageW(window, WM_CLOSE, 0, 0);
      return TRUE;
    }
    RECT r{};
    GetWindowRect(window, &r);
    std::printf("%ld %ld %ld %ld visible=%d\n", r.left, r.top, r.right - r.left, r.bottom - r.top,
                IsWindowVisible(window) ? 1 : 0);
  }
  return TRUE;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc > 1 && std::strcmp(argv[1], "show") == 0) {
    EnumWindows(visitWindow, 0);
    return 0;
  }
  if (argc > 1 && std::strcmp(argv[1], "close") == 0) {
    EnumWindows(visitWindow, 1);
    return 0;
  }
  if (argc > 1 && std::strcmp(argv[1], "hang") == 0) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"RUNNER_HOST_WINDOW";
    RegisterClassW(&windowClass);
    CreateWindowW(L"RUNNER_HOST_WINDOW", L"Tavu", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                  GetModuleHandleW(nullptr), nullptr);
    std::printf("hanging\n");
    std::fflush(stdout);
    Sleep(INFINITE);
  }
  return 2;
}
