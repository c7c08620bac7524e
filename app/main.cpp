#include "main.h"

#include "core/call_ui/avatar_images.h"
#include "core/chat/open_chat.h"
#include "core/theme/app_fonts.h"
#include "core/links/phone_link_providers.h"
#include "core/links/window_requests.h"
#include "core/storage/private_files.h"
#include "core/widgets/toasts.h"
#include "core/widgets/window_chrome.h"
#include "features/handheld/handheld_calls.h"
#include "features/shell/desktop_shell.h"
#include "platform/assets/asset_paths.h"
#include "platform/channel/host_messenger.h"
#include "platform/state/state.h"
#include "platform/window/screen_info.h"
#include "platform/window/window_manager.h"
#include "window_size.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLoggingCategory>
#include <QUrl>

Q_LOGGING_CATEGORY(lcEntry, "tavu.entry")

namespace tavu {
namespace {

constexpr auto kTitle = "Tavu";

// Ends the run when the window is closed while it may close (prevent-close off).
class QuitOnClose : public QObject {
 public:
  QuitOnClose(platform::WindowManager &window, QObject *parent) : QObject(parent), window_(window) {}

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::Close && !window_.isPreventClose()) {
      QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  platform::WindowManager &window_;
};

void setUpDesktopWindow(platform::WindowManager &window, QSize size) {
  window.waitUntilReadyToShow([&window, size] {
    window.setTitleBarHidden(true, true);
    if (window.isFullScreen()) window.setFullScreen(false);
    if (window.isMaximized()) window.unmaximize();
    if (window.isMinimized()) window.restore();
    window.setSize(size);
    window.center();
    window.setMinimumSize(kMinimumWindowSize);
    window.setTitle(QString::fromLatin1(kTitle));
    window.show();
    window.focus();
  });
}

}  // namespace

void quitInOrder(state::Container &container) {
  DesktopShell &shell = container.notifier(desktopModeProvider);
  shell.quit();
  if (!shell.quitting()) QCoreApplication::quit();
}

std::unique_ptr<state::Container> appMain(QQuickView &view, platform::WindowManager &window,
                                          const EntryServices &services) {
  if (isDesktop()) {
    setMainWindow(&window);
    services.startSelfUpdate();
    services.setUpNotifications(QString::fromLatin1(kTitle), QStringLiteral("requireCreate"));

    const platform::PrimaryDisplay display = platform::primaryDisplay();
    const QSizeF area = display.visibleArea.isEmpty() ? QSizeF(display.size) : QSizeF(display.visibleArea.size());
    const QSize size = initialWindowSize(area);
    qCInfo(lcEntry) << "window" << size << "for a visible area of" << area;
    setUpDesktopWindow(window, size);
  }

  // The one provider container of the run, reachable from every view-model of the view's engine
  // before the root view is loaded.
  // On the desktop a phone link and a chat notification show the window through the desktop
  // shell, which knows whether it is in the tray or the banner.
  QList<state::Override> overrides;
  if (isDesktop()) {
    const auto throughShell = [](state::Ref &ref) {
      state::Container *run = &ref.container();
      return std::function<void()>([run] { run->notifier(desktopModeProvider).showWindow(); });
    };
    overrides.append(phoneLinkShowWindowProvider.overrideWith(throughShell));
    overrides.append(chatShowWindowProvider.overrideWith(throughShell));
  }
  auto container = std::make_unique<state::Container>(overrides);
  container->attachTo(*view.engine());
  // A setting, the line choice or the dial history that could not be saved: said once, in a toast.
  setUnsavedFileNotice([] {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] { showToast(QStringLiteral("Tavu could not save your changes on this computer: its files could not be written."), true); },
        Qt::QueuedConnection);
  });
  // A second start of the program brings this window forward, signed in or not.
  if (isDesktop()) {
    followWindowRequests(channel::hostMessenger(), [run = container.get()] { run->notifier(desktopModeProvider).showWindow(); });
  }
  installAvatarImages(*view.engine(), *container);
  // The handheld flavour keeps the system call screen bridge while signed in.
  if (!isDesktop()) new HandheldCalls(*container, container.get());

  // Until the desktop shell sets prevent-close (it then handles the close itself, and quits where
  // the desktop has no tray), and once its quit lifts it again, closing the window ends the run.
  view.installEventFilter(new QuitOnClose(window, &view));

  loadAppFonts(platform::assetPath(QStringLiteral("fonts")));
  view.setResizeMode(QQuickView::SizeRootObjectToView);
  view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Tavu/Main.qml")));
  if (view.status() == QQuickView::Error) {
    for (const auto &error : view.errors()) qCCritical(lcEntry) << error.toString();
  }
  return container;
}

}  // namespace tavu
