// Runs under Wine: balloons go to the notification area, and the shell's events (sent here as
// the shell sends them) reach the right notification once. Qt-free and without a test
// framework, so it cross-compiles on its own.
#include "platform/notify/win32/balloon_notifier.h"

#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

using tavu::platform::win32::BalloonNotifier;
using tavu::platform::win32::fitted;

namespace {

// Counts failed checks; main returns 1 when any check failed.
int failures = 0;

void check(bool ok, const char *what) {
  std::printf("%s: %s\n", ok ? "PASS" : "FAIL", what);
  if (!ok) ++failures;
}

struct Seen {
  std::vector<BalloonNotifier::Id> clicked;
  std::vector<BalloonNotifier::Id> closed;
};

// Delivers a shell event straight to the notifier's window, packing the event into the low word of
// lParam and the balloon's icon id into the high word.
void shellSays(const BalloonNotifier &notifier, UINT event, BalloonNotifier::Id id) {
  SendMessageW(notifier.window(), BalloonNotifier::kCallbackMessage, 0,
               MAKELPARAM(event, BalloonNotifier::iconId(id)));
}

// Whether the notification area still holds the icon of `id`.
bool iconPresent(const BalloonNotifier &notifier, BalloonNotifier::Id id) {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof(data);
  data.hWnd = notifier.window();
  data.uID = BalloonNotifier::iconId(id);
  data.uFlags = NIF_TIP;
  // NIM_MODIFY fails for an icon that the notification area does not hold, so success means the
  // icon is still there.
  return Shell_NotifyIconW(NIM_MODIFY, &data);
}

}  // namespace

int main() {
  Seen seen;
  {
    BalloonNotifier::Events events;
    events.clicked = [&seen](BalloonNotifier::Id id) { seen.clicked.push_back(id); };
    events.closed = [&seen](BalloonNotifier::Id id) { seen.closed.push_back(id); };
    // The callbacks record into seen, which outlives the notifier so that events from its
    // destruction can still be checked.
    BalloonNotifier notifier(L"Tavu", LoadIconW(nullptr, IDI_APPLICATION), events);
    check(notifier.window() != nullptr, "the notifier has a window for the shell's events");

    check(notifier.show(1, L"Missed call", L"Reza Karimi \u00b7 1003"), "a first balloon is shown");
    check(notifier.show(2, L"Missed call", L"<b>09121234567</b> & co"), "a second one beside it");
    check(iconPresent(notifier, 1) && iconPresent(notifier, 2), "each has an icon of its own");

    shellSays(notifier, NIN_BALLOONUSERCLICK, 1);
    check(seen.clicked == std::vector<BalloonNotifier::Id>{1}, "a click on the first balloon is its click");
    check(seen.closed == std::vector<BalloonNotifier::Id>{1}, "and then it is closed");
    check(!iconPresent(notifier, 1) && iconPresent(notifier, 2), "its icon is gone, the other stays");

    // A second click and a timeout for the already closed balloon 1, and a click on an icon never
    // shown, must all be ignored.
    shellSays(notifier, NIN_BALLOONUSERCLICK, 1);
    shellSays(notifier, NIN_BALLOONTIMEOUT, 1);
    shellSays(notifier, NIN_BALLOONUSERCLICK, 7);
    check(seen.clicked.size() == 1 && seen.closed.size() == 1, "late events and unknown icons change nothing");

    shellSays(notifier, NIN_BALLOONTIMEOUT, 2);
    check(seen.clicked.size() == 1, "a balloon that timed out is no click");
    check(seen.closed == (std::vector<BalloonNotifier::Id>{1, 2}), "but it is closed");
    check(!iconPresent(notifier, 2), "and its icon removed");

    check(notifier.show(3, L"Missed call", L""), "an empty body still shows a balloon");
    // NIN_SELECT is a selection of the icon itself rather than of the balloon; it still has to
    // report clicked(3).
    shellSays(notifier, NIN_SELECT, 3);
    check(seen.clicked == (std::vector<BalloonNotifier::Id>{1, 3}), "a click on the icon counts as the balloon's");

    check(notifier.show(4, L"Missed call", L"1003"), "a fourth balloon is shown");
    // TaskbarCreated is the registered message the shell broadcasts when the taskbar starts again,
    // after which the earlier icons are gone.
    SendMessageW(notifier.window(), RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    check(!seen.closed.empty() && seen.closed.back() == 4, "a new taskbar closes every balloon it does not hold");

    check(notifier.show(5, L"Missed call", L"1003"), "a fifth balloon is shown");
  }
  // The block ended with balloon 5 still shown; per its label, this check expects the notifier's
  // destruction to leave the closed count at four.
  check(seen.closed.size() == 4, "the balloons still shown when the notifier goes are removed silently");

  const std::wstring pair = L"\U0001F4DE";  // a surrogate pair
  check(fitted(L"short", 64) == L"short", "a short text stays whole");
  // A buffer of 64 holds 63 characters plus the terminating NUL.
  check(fitted(std::wstring(100, L'x'), 64).size() == 63, "a long one is cut to the buffer less its NUL");
  // 62 x characters and a two-unit pair make 64 units; a cut at 63 would split the pair, so both
  // halves go and 62 units remain.
  check(fitted(std::wstring(62, L'x') + pair, 64) == std::wstring(62, L'x'), "a pair across the end goes whole");
  // 61 plus 2 is exactly 63, so nothing is cut.
  check(fitted(std::wstring(61, L'x') + pair, 64) == std::wstring(61, L'x') + pair, "a pair that fits stays");
  // The wstring is built with an explicit length so that it really contains the NUL.
  check(fitted(std::wstring(L"ab\0cd", 5), 64) == L"ab", "a NUL ends the text");

  std::printf("%d failure(s)\n", failures);
  return failures == 0 ? 0 : 1;
}
