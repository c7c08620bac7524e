#pragma once
// Windows notifications as balloons of the notification area (Shell_NotifyIconW with NIF_INFO;
// Windows 10 and 11 show them as the system's notification toasts). Qt-free. Each notification
// gets an icon of its own, added when it is shown and removed when its balloon is clicked, times
// out or is dismissed, so every event of the shell names exactly one notification. A balloon has
// no buttons: a click on it (or on its icon) is the only action it reports.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <functional>
#include <map>
#include <string>

namespace tavu::platform::win32 {

class BalloonNotifier {
 public:
  using Id = unsigned long long;
  struct Events {
    std::function<void(Id)> clicked;  // then closed follows
    std::function<void(Id)> closed;
  };

  // `tip` is the icon's tooltip (the application's name); `icon` is shown in the area and in
  // the balloon.
  BalloonNotifier(std::wstring tip, HICON icon, Events events);
  ~BalloonNotifier();
  BalloonNotifier(const BalloonNotifier &) = delete;
  BalloonNotifier &operator=(const BalloonNotifier &) = delete;

  // Shows `body` under `title` as plain text, each cut to what a balloon holds. False when the
  // shell refused it; nothing is reported for it then.
  bool show(Id id, const std::wstring &title, const std::wstring &body);

  // The window the shell reports to; its callback message carries the event in the low word of
  // lParam and the icon's id in the high word (NOTIFYICON_VERSION_4).
  HWND window() const { return window_; }
  static constexpr UINT kCallbackMessage = WM_APP + 0x4e;
  // The icon id of a notification (the shell's events name it).
  static UINT iconId(Id id) { return UINT(id & 0x7fff) + 1; }

 private:
  static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void onShellEvent(UINT event, UINT icon);
  void finish(UINT icon, bool clicked);
  void removeIcon(UINT icon);

  std::wstring tip_;
  HICON icon_;
  Events events_;
  HWND window_ = nullptr;
  UINT taskbarCreated_ = 0;
  std::map<UINT, Id> shown_;  // icon id → notification
};

// `text` cut to at most `capacity` - 1 UTF-16 units without splitting a surrogate pair, as
// NOTIFYICONDATAW's fixed buffers need.
std::wstring fitted(const std::wstring &text, std::size_t capacity);

}  // namespace tavu::platform::win32
