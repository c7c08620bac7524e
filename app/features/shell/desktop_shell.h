#pragma once
// The desktop's controller of the main window and the tray icon. Closing the window keeps the
// program in the tray; a call that rings (or an outgoing one that starts) while the window is out
// of sight turns the window into the banner, a small always-on-top strip that takes no focus,
// until the call is gone or the user opens the full window from it. Its state is the window mode.

#include "core/sip/call_info.h"
#include "features/shell/desktop_shell_env.h"
#include "platform/state/state.h"

#include <QRect>
#include <QString>

#include <optional>

namespace tavu {

enum class DesktopMode { Full, IncomingBanner };

class DesktopShell : public state::Notifier<DesktopMode> {
 public:
  // Follows the window, the tray and the current call, and sets up the window and the tray.
  DesktopMode build(state::Ref &ref) override;

  // Brings the main window to the front (from the banner through openFromBanner).
  void showWindow();
  // What closing the window does: hidden to the tray, or the banner while a call runs.
  void hideToTray();
  // Leaves the banner and shows the full window.
  void openFromBanner();
  // Disconnects the lines (at most 3 s), removes the tray icon and destroys the window.
  void quit();
  // A quit has begun (the shell has a window to close and quit() was asked for).
  bool quitting() const { return quitting_; }

  // The window manager's close and minimise events.
  void onWindowClose();
  void onWindowMinimize();

  bool hiddenToTray() const { return hiddenToTray_; }
  bool bannerBusy() const { return bannerBusy_; }
  const std::optional<QRect> &savedBounds() const { return savedBounds_; }
  const QString &trayIconPath() const { return trayIconPath_; }

 private:
  void _setUp(state::Ref &ref);
  QCoro::Task<void> _setTrayIcon();
  QCoro::Task<bool> _windowsTaskbarIsDark();
  void _updateMenu();
  void _onCall(const std::optional<CallInfo> &previous, const std::optional<CallInfo> &next);
  void _showBanner();
  void _enterBanner();
  void _leaveBanner(bool restore);
  void leaveIfCallGone();
  void setMode(DesktopMode mode);
  void onTrayItem(const QString &key);
  QCoro::Task<void> quitInOrder();
  platform::WindowManager &window() const { return *env_.window; }

  DesktopShellEnv env_;
  std::optional<CallInfo> call_;  // the current call as last heard
  std::optional<QRect> savedBounds_;
  bool wasHidden_ = false;
  bool wasMinimized_ = false;
  bool wasMaximized_ = false;
  bool maximizeOnShow_ = false;
  bool hiddenToTray_ = false;
  QString trayIconPath_;
  bool bannerBusy_ = false;
  bool quitting_ = false;
};

extern const state::NotifierProvider<DesktopShell> desktopModeProvider;

}  // namespace tavu
