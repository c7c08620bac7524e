#pragma once
// States of a top-level window under X11 (_NET_WM_STATE_SKIP_TASKBAR, _NET_WM_STATE_ABOVE), asked
// of the window manager with its client message while the window is mapped and written into the
// window's own _NET_WM_STATE while it is not (Qt keeps what it finds there when it maps the
// window). Qt's own always-on-top flag is not used: set on a hidden window it makes Qt create a
// new native window at the next show, which loses what was written on the old one. Does nothing
// outside X11.

class QWindow;

namespace tavu::platform {

inline constexpr const char *kSkipTaskbarState = "_NET_WM_STATE_SKIP_TASKBAR";
inline constexpr const char *kAboveState = "_NET_WM_STATE_ABOVE";

void setX11WindowState(QWindow &window, const char *state, bool on);

}  // namespace tavu::platform
