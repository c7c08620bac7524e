#pragma once
// What the desktop shell works with: the main window, the tray icon, the platform's light or
// dark setting, the registry tool's answer about the taskbar and the primary display. The run
// takes the real ones; a test overrides the provider (testing/fake_desktop_env.h).

#include "core/theme/color_scheme.h"
#include "platform/state/state.h"
#include "platform/tray/tray_icon.h"
#include "platform/window/screen_info.h"
#include "platform/window/window_manager.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace tavu {

struct DesktopShellEnv {
  // Null in a run without a main window (tests that need none): then there is no shell to drive.
  platform::WindowManager *window = nullptr;
  platform::TrayIcon *tray = nullptr;
  SystemColorScheme *colorScheme = nullptr;
  // The standard output of `reg query ...\Themes\Personalize /v SystemUsesLightTheme`; none when
  // the tool cannot run.
  std::function<QCoro::Task<std::optional<QString>>()> queryTaskbarTheme;
  std::function<platform::PrimaryDisplay()> primaryDisplay;
};

extern const state::Provider<DesktopShellEnv> desktopShellEnvProvider;

}  // namespace tavu
