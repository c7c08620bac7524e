#include "features/shell/desktop_shell.h"

#include "core/lifecycle/lifecycle_providers.h"
#include "core/session/session_providers.h"
#include "core/sip/sip_providers.h"
#include "features/shell/bounded_wait.h"
#include "features/shell/desktop_rules.h"
#include "features/shell/missed_call.h"
#include "platform/assets/asset_paths.h"
#include "platform/async/detach_task.h"
#include "platform/state/clock_provider.h"

#include <QLoggingCategory>

#include <exception>

Q_LOGGING_CATEGORY(lcShell, "tavu.shell")

namespace tavu {
namespace {

constexpr std::chrono::seconds kQuitDisconnectWait{3};

// Runs its callback when the platform's light or dark setting changes.
class ThemeWatcher final : public QObject {
 public:
  ThemeWatcher(SystemColorScheme *scheme, std::function<void()> callback, QObject *parent) : QObject(parent) {
    if (scheme) QObject::connect(scheme, &SystemColorScheme::changed, this, std::move(callback));
  }
};

void logFailure(const char *what) {
  try {
    throw;
  } catch (const std::exception &e) {
    qCWarning(lcShell) << what << e.what();
  } catch (...) {
    qCWarning(lcShell) << what;
  }
}

}  // namespace

const state::NotifierProvider<DesktopShell> desktopModeProvider(QStringLiteral("desktopModeProvider"));

DesktopMode DesktopShell::build(state::Ref &ref) {
  env_ = ref.read(desktopShellEnvProvider);
  if (!env_.window) return DesktopMode::Full;
  QObject *lifetime = ref.lifetime();

  QObject::connect(env_.window, &platform::WindowManager::closeRequested, lifetime, [this] { onWindowClose(); });
  QObject::connect(env_.window, &platform::WindowManager::minimized, lifetime, [this] { onWindowMinimize(); });
  if (env_.tray) {
    QObject::connect(env_.tray, &platform::TrayIcon::pressed, lifetime, [this](Qt::MouseButton button) {
      if (button == Qt::LeftButton || button == Qt::RightButton) env_.tray->popUpMenu();
    });
    QObject::connect(env_.tray, &platform::TrayIcon::itemClicked, lifetime, [this](const QString &key) { onTrayItem(key); });
  }

  _setUp(ref);

  call_ = ref.read(currentCallProvider);
  // The window changes on the next turn of the event loop: a mode change rebuilds screens whose
  // view-models read the current call, which they may not do from inside its own listeners.
  ref.listen(currentCallProvider, [this, lifetime](const std::optional<std::optional<CallInfo>> &previous,
                                                   const std::optional<CallInfo> &next) {
    call_ = next;
    QMetaObject::invokeMethod(lifetime, [this, previous = previous.value_or(std::nullopt), next] { _onCall(previous, next); },
                              Qt::QueuedConnection);
  });
  ref.listen(sipStatusProvider, [this](const state::AsyncValue<SipStatus> &) { _updateMenu(); });
  ref.listen(sessionProvider, [this](const state::AsyncValue<std::optional<PhoneSession>> &) { _updateMenu(); });
  return DesktopMode::Full;
}

void DesktopShell::_setUp(state::Ref &ref) {
  window().setPreventClose(true);
  auto setIcon = [this] { detachTask(lcShell, "tray icon failed", _setTrayIcon()); };
  setIcon();
  QObject::connect(ref.read(appLifecycleProvider), &AppLifecycle::resumed, ref.lifetime(), setIcon);
  new ThemeWatcher(env_.colorScheme, setIcon, ref.lifetime());
  if (env_.tray) env_.tray->setToolTip(QStringLiteral("Tavu"));
  _updateMenu();
  // A line the end-to-end tests read: whether closing the window keeps the program in the tray.
  qCInfo(lcShell) << "tray:" << (env_.tray && env_.tray->isAvailable() ? "available" : "none");
}

QCoro::Task<bool> DesktopShell::_windowsTaskbarIsDark() {
  std::optional<QString> output;
  try {
    if (env_.queryTaskbarTheme) output = co_await env_.queryTaskbarTheme();
  } catch (...) {
    output.reset();
  }
  if (output) {
    if (const std::optional<bool> dark = taskbarIsDarkFromRegOutput(*output)) co_return *dark;
  }
  co_return env_.colorScheme && env_.colorScheme->brightness() == Brightness::dark;
}

QCoro::Task<void> DesktopShell::_setTrayIcon() {
  const bool dark = co_await _windowsTaskbarIsDark();
  if (!mounted() || !env_.tray) co_return;
  const QString path = platform::assetPath(trayIconAsset(dark));
  if (path == trayIconPath_) co_return;
  trayIconPath_ = path;
  env_.tray->setIcon(path);
}

void DesktopShell::_updateMenu() {
  if (!env_.tray || quitting_) return;
  state::Ref current = ref();
  const auto sessionValue = current.read(sessionProvider);
  const auto *session = sessionValue.valueOrNull();
  const auto statusValue = current.read(sipStatusProvider);
  const SipStatus *status = statusValue.valueOrNull();
  env_.tray->setMenu(trayMenu(session ? *session : std::nullopt, status ? *status : SipStatus::idle()));
}

void DesktopShell::onTrayItem(const QString &key) {
  if (key == u"show") showWindow();
  if (key == u"quit") quit();
}

void DesktopShell::setMode(DesktopMode mode) {
  if (state() == mode) return;
  // A line the end-to-end tests read.
  qCInfo(lcShell) << "mode:" << (mode == DesktopMode::IncomingBanner ? "banner" : "full");
  setState(mode);
}

void DesktopShell::_onCall(const std::optional<CallInfo> &previous, const std::optional<CallInfo> &next) {
  maybeNotifyMissed(ref(), previous, next);
  if (state() == DesktopMode::Full && callAsksForBanner(previous, next)) {
    const bool takesBanner = windowTakesBanner(hiddenToTray_, [this] {
      return WindowLook{window().isVisible(), window().isMinimized(), window().isFocused()};
    });
    if (!takesBanner) return;
    try {
      _showBanner();
    } catch (...) {
      logFailure("banner failed:");
    }
  } else if (state() == DesktopMode::IncomingBanner && !next) {
    _leaveBanner(true);
  }
}

void DesktopShell::_showBanner() {
  if (state() == DesktopMode::IncomingBanner || bannerBusy_) return;
  bannerBusy_ = true;
  try {
    _enterBanner();
  } catch (...) {
    bannerBusy_ = false;
    // A window left half-way is a banner: the next empty call list (or none now) restores it.
    setMode(DesktopMode::IncomingBanner);
    leaveIfCallGone();
    throw;
  }
  bannerBusy_ = false;
  leaveIfCallGone();
}

void DesktopShell::leaveIfCallGone() {
  if (state() == DesktopMode::IncomingBanner && !call_) _leaveBanner(true);
}

void DesktopShell::_enterBanner() {
  platform::WindowManager &w = window();
  wasHidden_ = hiddenToTray_ || !w.isVisible();
  wasMinimized_ = w.isMinimized();
  wasMaximized_ = w.isMaximized();
  savedBounds_ = w.bounds();
  if (hiddenToTray_) w.hide();
  const platform::PrimaryDisplay display = env_.primaryDisplay ? env_.primaryDisplay() : platform::PrimaryDisplay{};
  if (wasMaximized_) w.unmaximize();
  w.setMinimumSize(kBannerSize);
  w.setMaximumSize(kBannerSize);
  w.setResizable(false);
  w.setBounds(bannerBounds(display));
  w.setAlwaysOnTop(true);
  w.setTitleBarHidden(true, false);
  w.setSkipTaskbar(wasHidden_);
  // The banner screen only once the window has the banner's size: never the strip in a full window.
  setMode(DesktopMode::IncomingBanner);
  if (wasMinimized_) w.restore();
  w.showInactive();
}

void DesktopShell::_leaveBanner(bool restore) {
  platform::WindowManager &w = window();
  const bool backToTray = restore && wasHidden_;
  // Back to the tray: hidden first, then given its size. A size asked of a window that is being
  // unmapped can be lost on the way (the window manager drops it), and the window would come
  // back with the strip's width; a hidden window keeps what it is given for when it is shown.
  if (backToTray) w.hide();
  // The full screen before the window grows again: never the strip in a full-size window.
  setMode(DesktopMode::Full);
  w.setAlwaysOnTop(false);
  w.setTitleBarHidden(true, true);
  w.setResizable(true);
  w.setMaximumSize(kFullMaximumSize);
  w.setMinimumSize(kFullMinimumSize);
  if (savedBounds_) w.setBounds(*savedBounds_);
  // Bounds and limits before a minimise: a minimised window keeps them for when it comes back.
  if (wasMaximized_) {
    if (backToTray) {
      maximizeOnShow_ = true;
    } else {
      w.maximize();
    }
  }
  if (!backToTray && restore && wasMinimized_) w.minimize();
  if (!restore) {
    showWindow();
  } else if (backToTray) {
    hideToTray();
  }
}

void DesktopShell::openFromBanner() { _leaveBanner(false); }

void DesktopShell::showWindow() {
  if (!env_.window) return;
  if (state() == DesktopMode::IncomingBanner) {
    openFromBanner();
    return;
  }
  platform::WindowManager &w = window();
  hiddenToTray_ = false;
  w.setSkipTaskbar(false);
  if (w.isMinimized()) w.restore();
  w.show();
  if (maximizeOnShow_) {
    maximizeOnShow_ = false;
    w.maximize();
  }
  w.focus();
}

void DesktopShell::hideToTray() {
  if (!env_.window || state() == DesktopMode::IncomingBanner) return;
  const bool callRunning = isRunning(call_);
  if (!callRunning && !(env_.tray && env_.tray->isAvailable())) {
    // Without a tray nothing could bring a hidden window back: closing ends the program.
    quit();
    return;
  }
  hiddenToTray_ = true;
  if (!callRunning) {
    window().hide();
    window().setSkipTaskbar(true);
    return;
  }
  try {
    _showBanner();
  } catch (...) {
    logFailure("banner failed:");
  }
}

void DesktopShell::onWindowClose() { hideToTray(); }

void DesktopShell::onWindowMinimize() {
  if (state() != DesktopMode::Full || !isRunning(call_)) return;
  try {
    _showBanner();
  } catch (...) {
    logFailure("banner failed:");
  }
}

void DesktopShell::quit() {
  if (!env_.window || quitting_) return;
  quitting_ = true;
  detachTask(lcShell, "quit failed", quitInOrder());
}

QCoro::Task<void> DesktopShell::quitInOrder() {
  state::Ref current = ref();
  SipService *sip = current.read(sipServiceProvider);
  std::shared_ptr<Clock> clock = current.read(clockProvider);
  if (!co_await awaitAtMost(sip->disconnect(), clock, kQuitDisconnectWait)) {
    qCWarning(lcShell) << "the lines did not disconnect within" << kQuitDisconnectWait.count() << "s; quitting anyway";
  }
  if (!mounted()) co_return;
  if (env_.tray) env_.tray->remove();
  window().setPreventClose(false);
  window().destroy();
}

}  // namespace tavu
