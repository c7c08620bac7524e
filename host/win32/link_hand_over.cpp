#include "host/win32/link_hand_over.h"

#include "host/core/hand_over.h"
#include "host/win32/win32_window.h"

#include <windows.h>

namespace tavu::host {

bool ForwardLinkToRunningInstance(const std::string &link) {
  // The running instance would refuse it; this start keeps it instead.
  if (link.size() > kMaxLinkBytes) return false;
  HWND window = FindWindowW(kWindowClassName, kWindowTitle);
  if (!window) return false;
  const std::vector<uint8_t> data = HandOverData(link);
  COPYDATASTRUCT record{};
  record.dwData = kHandOverTag;
  record.cbData = DWORD(data.size());
  record.lpData = const_cast<uint8_t *>(data.data());
  DWORD_PTR answer = 0;
  // Delivery counts; the receiver's own answer is not looked at.
  return SendMessageTimeoutW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&record), SMTO_ABORTIFHUNG,
                             kHandOverTimeoutMs, &answer) != 0;
}

}  // namespace tavu::host
