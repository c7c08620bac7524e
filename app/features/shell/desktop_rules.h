#pragma once
// The desktop shell's decisions as plain functions: when a change of the current call asks for
// the banner, which window gets it, where the banner goes, the tray menu and the tray icon.

#include "core/session/phone_session.h"
#include "core/sip/call_info.h"
#include "core/sip/sip_status.h"
#include "platform/tray/tray_icon.h"
#include "platform/window/screen_info.h"

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

namespace tavu {

inline constexpr QSize kBannerSize{380, 74};
inline constexpr int kBannerInset = 16;
inline constexpr QSize kFullMinimumSize{360, 600};
inline constexpr QSize kFullMaximumSize{10000, 10000};

// Not null, incoming and ringing.
bool isIncomingRinging(const std::optional<CallInfo> &call);
// Not null and not ended.
bool isRunning(const std::optional<CallInfo> &call);

// A change of the current call that brings up the banner (in full mode): a call starts ringing
// in, or the first call of an empty list is an outgoing one that has not ended.
bool callAsksForBanner(const std::optional<CallInfo> &previous, const std::optional<CallInfo> &next);

// What the banner decision reads of the window, asked in this order.
struct WindowLook {
  bool visible = true;
  bool minimized = false;
  bool focused = true;
};
// Whether the window gets the banner: always when closed to the tray, else unless it is visible,
// not minimised and focused. `look` is only asked when the window is not closed to the tray.
template <class Look>
bool windowTakesBanner(bool hiddenToTray, Look look) {
  if (hiddenToTray) return true;
  const WindowLook seen = look();
  return !(seen.visible && !seen.minimized && seen.focused);
}

// 380 x 74, 16 px in from the top-right corner of the display's visible area (its whole size at
// the origin when the display reports no visible area).
QRect bannerBounds(const platform::PrimaryDisplay &display);

// The tray's six items: the account (or "Tavu"), the registration, "Show Tavu", "Quit Tavu".
QList<platform::TrayMenuItem> trayMenu(const std::optional<PhoneSession> &session, const SipStatus &status);
QString trayStatusText(RegistrationStatus registration);

// The taskbar's light-theme value in the registry tool's output ("0x0" is dark); none without a
// number in it.
std::optional<bool> taskbarIsDarkFromRegOutput(const QString &output);
// The asset of the tray icon for a dark or a light taskbar.
QString trayIconAsset(bool darkTaskbar);

}  // namespace tavu
