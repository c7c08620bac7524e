/*
 * Finds the running instance's main window by class and title, sends it the link as a WM_COPYDATA
 * record, and turns the send's outcome and the window's answer into a HandOver value.
 */
#include "host/win32/link_hand_over.h"

#include "host/core/hand_over.h"
#include "host/win32/win32_window.h"

#include <windows.h>

namespace tavu::host {

HandOver ForwardLinkToRunningInstance(const std::string &link) {
  if (LinkTooLong(link)) return HandOver::refused;
  HWND window = FindWindowW(kWindowClassName, kWindowTitle);
  if (!window) return HandOver::notDelivered;
  const std::vector<uint8_t> data = HandOverData(link);
  COPYDATASTRUCT record{};
  record.dwData = kHandOverTag;
  record.cbData = DWORD(data.size());
  record.lpData = const_cast<uint8_t *>(data.data());
  DWORD_PTR answer = 0;
  // With SMTO_ABORTIFHUNG a hung window returns at once; a zero return, from a hang or a timeout,
  // means notDelivered.
  if (SendMessageTimeoutW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&record), SMTO_ABORTIFHUNG,
                          kHandOverTimeoutMs, &answer) == 0)
    return HandOver::notDelivered;
  // The window answers 1 for a hand-over it took; its default handling answers 0.
  return answer == 1 ? HandOver::taken : HandOver::refused;
}

}  // namespace tavu::host
