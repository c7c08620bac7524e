#pragma once
// The top-level window: class registration, creation scaled to the monitor's DPI, the window
// procedure and the base message handling.

#include <windows.h>

namespace tavu::host {

inline constexpr const wchar_t *kWindowClassName = L"RUNNER_HOST_WINDOW";
inline constexpr const wchar_t *kWindowTitle = L"Tavu";
inline constexpr int kIconResource = 101;

struct Point {
  int x;
  int y;
};
struct Size {
  int width;
  int height;
};

class Win32Window {
 public:
  Win32Window();
  virtual ~Win32Window();
  Win32Window(const Win32Window &) = delete;
  Win32Window &operator=(const Win32Window &) = delete;

  // Opens the window (hidden) at `origin` with `size` in logical pixels; false on failure.
  bool OpenWindow(const wchar_t *title, Point origin, Size size);
  void TearDownWindow();
  void ShowHostWindow();
  RECT ClientArea() const;
  void EmbedChildView(HWND child);

  HWND window() const { return window_; }
  void setQuitWhenDestroyed(bool quit) { quitWhenDestroyed_ = quit; }

  static LRESULT CALLBACK HostWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

 protected:
  virtual LRESULT HandleWindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  virtual bool AfterCreate() { return true; }
  virtual void BeforeDestroy() {}

 private:
  HWND window_ = nullptr;
  HWND childView_ = nullptr;
  bool quitWhenDestroyed_ = false;
};

// Dark or light title bar after the user's app theme.
void ApplyTitleBarTheme(HWND window);

}  // namespace tavu::host
