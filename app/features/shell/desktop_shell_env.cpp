/*
 * Builds the desktop shell's environment for the running program. Without a main window it returns
 * the environment with every other member left null or empty. Otherwise it adds the system color
 * scheme, the registry query, the primary-display lookup and a tray icon that the provider owns.
 * The registry query starts the tool as a child process and returns its standard output only when
 * the tool started and ended with a normal exit.
 */
#include "features/shell/desktop_shell_env.h"

#include "core/widgets/window_chrome.h"
#include "platform/tray/system_tray_icon.h"

#ifdef Q_OS_WIN
#include <QProcess>
#include <qcoro/qcoroprocess.h>
#endif

namespace tavu {
namespace {

QCoro::Task<std::optional<QString>> queryTaskbarTheme() {
#ifdef Q_OS_WIN
  QProcess process;
  process.start(QStringLiteral("reg"),
                {QStringLiteral("query"), QStringLiteral("HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize"),
                 QStringLiteral("/v"), QStringLiteral("SystemUsesLightTheme")});
  auto coProcess = qCoro(process);
  // A tool that never starts, or one that crashes, gives no output, and the shell then goes by the
  // platform's brightness.
  if (!co_await coProcess.waitForStarted()) co_return std::nullopt;
  co_await coProcess.waitForFinished();
  if (process.exitStatus() != QProcess::NormalExit) co_return std::nullopt;
  co_return QString::fromLocal8Bit(process.readAllStandardOutput());
#else
  // The registry tool is Windows' own; elsewhere the platform's brightness decides.
  co_return std::nullopt;
#endif
}

}  // namespace

const state::Provider<DesktopShellEnv> desktopShellEnvProvider(QStringLiteral("desktopShellEnvProvider"), [](state::Ref &ref) {
  DesktopShellEnv env;
  env.window = mainWindow();
  if (!env.window) return env;
  env.colorScheme = systemColorScheme();
  env.queryTaskbarTheme = &queryTaskbarTheme;
  env.primaryDisplay = &platform::primaryDisplay;
  auto *tray = new platform::SystemTrayIcon;
  // The tray icon is deleted when the provider is disposed, so no one may keep the pointer beyond
  // the provider's value.
  ref.onDispose([tray] { delete tray; });
  env.tray = tray;
  return env;
});

}  // namespace tavu
