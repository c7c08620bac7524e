/*
 * Shows each notification as a notification-area icon of its own with a balloon, and turns the
 * shell's callback messages into clicked and closed events. show adds the icon and records it in
 * shown_ under its icon id. windowProc routes the callback message through onShellEvent to finish,
 * which removes the icon before it reports, so a later event for the same icon finds nothing and
 * is ignored. A recreated taskbar finishes every remaining icon as closed. The destructor removes
 * the remaining icons without reporting them.
 */
#include "platform/notify/win32/balloon_notifier.h"

#include <shellapi.h>

#include <cwchar>
#include <vector>

namespace tavu::platform::win32 {
namespace {

constexpr wchar_t kWindowClass[] = L"TavuNotificationWindow";

// N is the buffer's element count, so fitted keeps room for the terminator, and copying size() + 1
// units brings the NUL along. For example, with N = 64 and a 100-unit text, 63 units and a NUL are
// copied.
template <std::size_t N>
void copyInto(wchar_t (&buffer)[N], const std::wstring &text) {
  const std::wstring cut = fitted(text, N);
  std::wmemcpy(buffer, cut.c_str(), cut.size() + 1);
}

// The range of the first unit of a UTF-16 surrogate pair.
bool isHighSurrogate(wchar_t c) { return c >= 0xd800 && c <= 0xdbff; }

}  // namespace

// Worked example with capacity 4: "abc" (3 units) is returned whole; "ab" followed by a surrogate
// pair (4 units) gives size 3, but unit 2 is a high surrogate, so the result is "ab".
std::wstring fitted(const std::wstring &text, std::size_t capacity) {
  const std::wstring untilNul(text.c_str());  // a NUL would end the text for the shell anyway
  if (capacity == 0) return {};
  if (untilNul.size() < capacity) return untilNul;
  std::size_t size = capacity - 1;
  // The size > 0 test keeps capacity 1 from reading index -1; that case returns an empty text.
  if (size > 0 && isHighSurrogate(untilNul[size - 1])) --size;
  return untilNul.substr(0, size);
}

// When CreateWindowExW fails, window_ stays null and every show returns false, so no event is ever
// reported.
BalloonNotifier::BalloonNotifier(std::wstring tip, HICON icon, Events events)
    : tip_(std::move(tip)), icon_(icon), events_(std::move(events)) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = &BalloonNotifier::windowProc;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = kWindowClass;
  RegisterClassW(&windowClass);  // fails harmlessly when a first notifier registered it
  // A hidden top-level window rather than a message-only one: only top-level windows hear that
  // the taskbar was created again (its icons are gone then).
  window_ = CreateWindowExW(0, kWindowClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
  // Until this runs, windowProc finds no object and hands every message, including those sent
  // during creation, to DefWindowProcW.
  if (window_) SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  // This yields the same message id for the same string in every process; it is 0 on failure,
  // which windowProc excludes.
  taskbarCreated_ = RegisterWindowMessageW(L"TaskbarCreated");
}

BalloonNotifier::~BalloonNotifier() {
  // The icon ids are copied first because removeIcon erases from shown_, which would break an
  // iteration over it. Nothing is reported for these icons.
  std::vector<UINT> icons;
  for (const auto &[icon, id] : shown_) icons.push_back(icon);
  for (const UINT icon : icons) removeIcon(icon);
  if (window_) {
    // The pointer is cleared before DestroyWindow so that messages sent while the window is
    // destroyed no longer reach this object.
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
}

bool BalloonNotifier::show(Id id, const std::wstring &title, const std::wstring &body) {
  if (!window_) return false;
  // iconId maps an id to 1..32768, so ids 1 and 32769 both use icon 2; the older notification is
  // finished and reported closed before its icon is reused.
  const UINT icon = iconId(id);
  if (shown_.count(icon)) finish(icon, false);  // an id 32767 notifications older: long gone

  NOTIFYICONDATAW data{};
  data.cbSize = sizeof(data);
  data.hWnd = window_;
  data.uID = icon;
  data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_INFO;
  data.uCallbackMessage = kCallbackMessage;
  data.hIcon = icon_;
  copyInto(data.szTip, tip_);
  copyInto(data.szInfoTitle, title);
  copyInto(data.szInfo, body.empty() ? std::wstring(L" ") : body);  // an empty text shows no balloon
  // With the program's icon, the balloon shows it large; without one, it shows the standard
  // information icon.
  data.dwInfoFlags = icon_ ? NIIF_USER | NIIF_LARGE_ICON : NIIF_INFO;
  data.hBalloonIcon = icon_;
  if (!Shell_NotifyIconW(NIM_ADD, &data)) return false;
  // Version 4 is set after the add so that callbacks carry the event and the icon id in the layout
  // windowProc decodes. Its result is not checked.
  data.uVersion = NOTIFYICON_VERSION_4;
  Shell_NotifyIconW(NIM_SETVERSION, &data);
  // The icon is recorded only after the add succeeded, so a refused show leaves no entry and no
  // event for it.
  shown_[icon] = id;
  return true;
}

void BalloonNotifier::onShellEvent(UINT event, UINT icon) {
  // Clicking the balloon, or selecting the icon by mouse or keyboard, counts as a click. Timeout
  // and hide count as closed. Other events, such as mouse moves over the icon, are ignored.
  switch (event) {
    case NIN_BALLOONUSERCLICK:
    case NIN_SELECT:
    case NIN_KEYSELECT:
      finish(icon, true);
      break;
    case NIN_BALLOONTIMEOUT:
    case NIN_BALLOONHIDE:
      finish(icon, false);
      break;
    default:
      break;
  }
}

void BalloonNotifier::finish(UINT icon, bool clicked) {
  // Because of this lookup, a second event for one icon (a click, then a hide) reports only once.
  const auto found = shown_.find(icon);
  if (found == shown_.end()) return;  // not ours, or already finished
  const Id id = found->second;
  // The icon and its entry are gone before the callbacks run. A click reports clicked and then
  // closed.
  removeIcon(icon);
  if (clicked && events_.clicked) events_.clicked(id);
  if (events_.closed) events_.closed(id);
}

void BalloonNotifier::removeIcon(UINT icon) {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof(data);
  data.hWnd = window_;
  data.uID = icon;
  // The icon is named by its window and uID. The shell's result is ignored, and the entry is
  // erased either way.
  Shell_NotifyIconW(NIM_DELETE, &data);
  shown_.erase(icon);
}

LRESULT CALLBACK BalloonNotifier::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The procedure is static and shared by the class; the object comes from the window's user data,
  // which is null before the constructor sets it and after the destructor clears it.
  auto *self = reinterpret_cast<BalloonNotifier *>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self && message == kCallbackMessage) {
    // Under version 4, the low word of lParam is the event and the high word is the icon id.
    self->onShellEvent(LOWORD(lParam), HIWORD(lParam));
    return 0;
  }
  // The non-zero test keeps a failed registration from matching message 0.
  if (self && self->taskbarCreated_ != 0 && message == self->taskbarCreated_) {
    // A new taskbar has none of our icons: every balloon is gone.
    std::vector<UINT> icons;
    // The icon ids are copied because finish erases entries from shown_ during the loop.
    for (const auto &[icon, id] : self->shown_) icons.push_back(icon);
    for (const UINT icon : icons) self->finish(icon, false);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace tavu::platform::win32
