#pragma once
// A desktop for the shell's tests: a fake main window, a fake tray, a settable platform
// brightness, a scripted answer of the registry tool and a 1920 x 1080 primary display whose
// taskbar takes the bottom 40 px. Put it into a container with override():
//
//   testing::FakeDesktop desktop;
//   state::Container container({desktop.override(), ...});
//   DesktopShell &shell = container.notifier(desktopModeProvider);

#include "features/shell/desktop_shell_env.h"
#include "platform/tray/testing/fake_tray_icon.h"
#include "platform/window/testing/fake_window_manager.h"

#include <optional>

namespace tavu::testing {

class FakeColorScheme final : public SystemColorScheme {
 public:
  Brightness brightness() const override { return value; }
  void set(Brightness next) {
    value = next;
    emit changed();
  }
  Brightness value = Brightness::light;
};

struct FakeDesktop {
  platform::testing::FakeWindowManager window;
  platform::testing::FakeTrayIcon tray;
  FakeColorScheme colorScheme;
  std::optional<QString> regOutput;  // what the registry tool prints; none: it cannot run
  platform::PrimaryDisplay display{QSize(1920, 1080), QRect(0, 0, 1920, 1040)};

  DesktopShellEnv env() {
    DesktopShellEnv e;
    e.window = &window;
    e.tray = &tray;
    e.colorScheme = &colorScheme;
    e.queryTaskbarTheme = [this]() -> QCoro::Task<std::optional<QString>> { co_return regOutput; };
    e.primaryDisplay = [this] { return display; };
    return e;
  }
  state::Override override() { return desktopShellEnvProvider.overrideWithValue(env()); }
};

}  // namespace tavu::testing
