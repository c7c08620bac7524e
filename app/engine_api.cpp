// The app side of the host/app boundary (host/engine_api/tavu_engine.h).

#include "tavu_engine.h"

#include "main.h"
#include "platform/assets/asset_paths.h"
#include "platform/channel/host_messenger.h"
#include "platform/notify/notifications.h"
#include "platform/state/container.h"
#ifdef Q_OS_WIN
#include "platform/window/win32/host_window_manager.h"
#else
#include "platform/window/quick_window_manager.h"
#endif
#include "qml_imports.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickView>
#include <QSocketNotifier>

#include <map>
#include <memory>
#include <string>
#include <vector>

Q_LOGGING_CATEGORY(lcEngine, "tavu.engine")

struct TavuReply {
  // The one-shot reply for a request the app sent; the host holds it until it passes it to
  // TavuMessengerRespond, which deletes it after answering.
  tavu::channel::BinaryMessenger::Reply answer;
};

// Both ends of the channels between host and app meet here. The host sets C handlers and sends
// through the C functions; the app is the BinaryMessenger end. Every delivery is queued on the
// event loop (through `context`, so nothing is delivered once the engine is gone).
struct TavuMessenger final : tavu::channel::BinaryMessenger {
  struct HostHandler {
    TavuMessageHandler callback = nullptr;
    void *userData = nullptr;
  };
  // Set by the host through TavuMessengerSetHandler; an app send on a channel without one is
  // answered at once with no data.
  std::map<std::string, HostHandler> hostHandlers;
  // Set by the app; a null handler erases the channel's entry.
  std::map<std::string, Handler> appHandlers;
  // Context of every queued delivery: it is destroyed with the messenger, so deliveries not yet
  // run are dropped instead of touching a destroyed messenger.
  std::unique_ptr<QObject> context = std::make_unique<QObject>();

  // app -> host
  void send(const std::string &channel, const tavu::channel::Bytes &message, Reply reply) override {
    // Queued, so the host's handler runs on a later turn of the event loop, never inside the app's
    // send call.
    QMetaObject::invokeMethod(context.get(), [this, channel, message, reply = std::move(reply)]() mutable {
      // A send without a reply still gets a callable no-op one, so answering it is harmless.
      auto answer = tavu::channel::answerOnce(reply ? std::move(reply) : Reply([](const uint8_t *, size_t) {}));
      auto it = hostHandlers.find(channel);
      if (it == hostHandlers.end()) {
        answer(nullptr, 0);
        return;
      }
      // The host gets a heap TavuReply it must hand back to TavuMessengerRespond; the channel's C
      // string lives only for this call.
      it->second.callback(channel.c_str(), message.data(), message.size(), new TavuReply{std::move(answer)},
                          it->second.userData);
    }, Qt::QueuedConnection);
  }

  void setMessageHandler(const std::string &channel, Handler handler) override {
    if (handler) {
      appHandlers[channel] = std::move(handler);
    } else {
      appHandlers.erase(channel);
    }
  }

  // host -> app
  void deliverToApp(std::string channel, tavu::channel::Bytes message, TavuReplyCallback callback, void *userData) {
    // Channel and message are moved into the queued call, so the host's buffer need not outlive
    // TavuMessengerSend.
    QMetaObject::invokeMethod(context.get(), [this, channel = std::move(channel), message = std::move(message), callback,
                                              userData] {
      auto answer = tavu::channel::answerOnce([callback, userData](const uint8_t *data, size_t size) {
        if (callback) callback(data, size, userData);
      });
      auto it = appHandlers.find(channel);
      if (it == appHandlers.end()) {
        answer(nullptr, 0);
        return;
      }
      Handler handler = it->second;  // a handler may replace itself while it runs
      try {
        // An exception from a handler is logged and kept from escaping into the event loop.
        handler(message.data(), message.size(), answer);
      } catch (const std::exception &e) {
        qCWarning(lcEngine) << "channel handler failed:" << e.what();
      }
    }, Qt::QueuedConnection);
  }
};

// One app instance as the host sees it: the argument strings handed to QApplication, the view and
// its window manager, the messenger, the watched descriptors and the provider container.
struct TavuEngine {
  // argv points into these strings and QApplication keeps argc and argv by reference, so both stay
  // in the engine and arguments must not grow after argv is built.
  std::vector<std::string> arguments;
  std::vector<char *> argv;
  int argc = 0;
  std::unique_ptr<QApplication> ownedApp;
  std::unique_ptr<QQuickView> view;
#ifdef Q_OS_WIN
  std::unique_ptr<tavu::platform::HostWindowManager> window;
#else
  std::unique_ptr<tavu::platform::QuickWindowManager> window;
#endif
  TavuMessenger messenger;
  std::map<int, std::unique_ptr<QSocketNotifier>> watchedFds;
  // Declared last so it is destroyed first: providers are disposed while the window, its manager
  // and the messenger still exist.
  std::unique_ptr<tavu::state::Container> container;
};

extern "C" {

// argv is the app library path (or "tavu") followed by the project's arguments and a trailing
// null. Example: project argc 2 with a, b gives arguments [path, a, b] and argc 3.
TavuEngine *TavuEngineCreate(const TavuEngineProject *project, int width, int height) {
  auto engine = std::make_unique<TavuEngine>();
  engine->arguments.emplace_back(project && project->app_library_path ? project->app_library_path : "tavu");
  for (int i = 0; project && i < project->argc; ++i) engine->arguments.emplace_back(project->argv[i]);
  for (auto &argument : engine->arguments) engine->argv.push_back(argument.data());
  engine->argv.push_back(nullptr);
  engine->argc = int(engine->arguments.size());

  // A QApplication is created and owned only when the host has none; an existing one is reused and
  // left to its owner.
  if (!QCoreApplication::instance()) {
    QApplication::setApplicationName(QStringLiteral("Tavu"));
    QApplication::setOrganizationName(QStringLiteral("Tavu"));
    // Closing the last window does not end the loop; quitting goes through the QML engine's quit
    // or TavuEngineQuit.
    QApplication::setQuitOnLastWindowClosed(false);
    engine->ownedApp = std::make_unique<QApplication>(engine->argc, engine->argv.data());
  }
  if (project && project->assets_path) tavu::platform::setAssetsRoot(QString::fromUtf8(project->assets_path));
  QQuickStyle::setStyle(QStringLiteral("Basic"));

  engine->view = std::make_unique<QQuickView>();
  engine->view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
  // A non-positive width or height leaves the view at its default size.
  if (width > 0 && height > 0) engine->view->resize(width, height);
#ifdef Q_OS_WIN
  // The view lives inside the host's window, which the window operations act on.
  engine->window = std::make_unique<tavu::platform::HostWindowManager>(engine->view.get());
#else
  engine->window = std::make_unique<tavu::platform::QuickWindowManager>(engine->view.get());
#endif
  // Queued, so the QML engine finishes emitting quit before the loop is told to exit.
  QObject::connect(engine->view->engine(), &QQmlEngine::quit, QCoreApplication::instance(),
                   &QCoreApplication::quit, Qt::QueuedConnection);

  // Set before appMain so code it starts can already send to the host.
  tavu::channel::setHostMessenger(&engine->messenger);
  tavu::EntryServices services;
  services.setUpNotifications = [](const QString &appName, const QString &) {
    tavu::platform::setUpDesktopNotifications(appName);
  };
  // appMain builds the app on this view and window and returns the provider container the engine
  // keeps until it is destroyed.
  engine->container = tavu::appMain(*engine->view, *engine->window, services);
  return engine.release();
}

void *TavuEngineGetNativeView(TavuEngine *engine) {
  // The view's native handle for the host to embed; winId creates the native window if it does not
  // exist yet.
  return engine ? reinterpret_cast<void *>(engine->view->winId()) : nullptr;
}

void TavuEngineSetNextFrameCallback(TavuEngine *engine, TavuFrameCallback callback, void *user_data) {
  if (!engine || !callback) return;
  // Shared so the lambda can disconnect itself: the callback runs once, after the first frame
  // swapped following this call, and each call registers one more.
  auto connection = std::make_shared<QMetaObject::Connection>();
  *connection = QObject::connect(engine->view.get(), &QQuickWindow::frameSwapped, engine->view.get(),
                                 [connection, callback, user_data] {
                                   QObject::disconnect(*connection);
                                   callback(user_data);
                                 }, Qt::QueuedConnection);
}

void TavuEngineForceRedraw(TavuEngine *engine) {
  if (engine) engine->view->update();
}

void TavuEngineReloadSystemFonts(TavuEngine *) {}

int TavuEngineHandleTopLevelWindowMessage(TavuEngine *engine, void *window, unsigned message, uintptr_t wparam,
                                          intptr_t lparam, intptr_t *result) {
#ifdef Q_OS_WIN
  // Returns 1 and fills result only when the window manager handled the message; 0 leaves it to
  // the host.
  if (!engine || !engine->window || !result) return 0;
  LRESULT answer = 0;
  if (!engine->window->handleTopLevelMessage(static_cast<HWND>(window), message, WPARAM(wparam), LPARAM(lparam), &answer))
    return 0;
  *result = intptr_t(answer);
  return 1;
#else
  (void)engine, (void)window, (void)message, (void)wparam, (void)lparam, (void)result;
  // Other platforms handle no top-level messages.
  return 0;
#endif
}

TavuMessenger *TavuEngineGetMessenger(TavuEngine *engine) { return engine ? &engine->messenger : nullptr; }

int TavuEngineRun(TavuEngine *engine) {
  if (!engine) return 1;
  // Runs the application's event loop whether or not this engine owns the QApplication.
  return QCoreApplication::exec();
}

void TavuEngineDestroy(TavuEngine *engine) {
  // Unset only while it is still this engine's, so destroying an older engine does not unset a
  // newer one.
  if (engine && tavu::channel::hostMessenger() == &engine->messenger) tavu::channel::setHostMessenger(nullptr);
  delete engine;
}

void TavuEngineQuit(TavuEngine *engine) {
  // Shutdown goes through quitInOrder with the engine's container, not straight to the event loop.
  if (engine) tavu::quitInOrder(*engine->container);
}

void TavuEngineWatchFd(TavuEngine *engine, int fd, TavuFdCallback callback, void *user_data) {
  if (!engine || fd < 0) return;
  // An earlier watcher for the descriptor is dropped first, so a null callback only stops watching
  // and a new one replaces the old.
  engine->watchedFds.erase(fd);
  if (!callback) return;
  auto notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
  // The notifier is the connection's context, so the callback stops once the notifier is erased.
  QObject::connect(notifier.get(), &QSocketNotifier::activated, notifier.get(),
                   [fd, callback, user_data] { callback(fd, user_data); });
  engine->watchedFds[fd] = std::move(notifier);
}

void TavuMessengerSetHandler(TavuMessenger *messenger, const char *channel, TavuMessageHandler handler,
                             void *user_data) {
  if (!messenger || !channel) return;
  if (handler) {
    // Setting a handler again replaces the channel's handler and user data.
    messenger->hostHandlers[channel] = {handler, user_data};
  } else {
    messenger->hostHandlers.erase(channel);
  }
}

int TavuMessengerSend(TavuMessenger *messenger, const char *channel, const uint8_t *message, size_t size,
                      TavuReplyCallback callback, void *user_data) {
  if (!messenger || !channel) {
    // Without a messenger or channel the reply callback is answered at once with no data, and 1
    // reports the failure.
    if (callback) callback(nullptr, 0, user_data);
    return 1;
  }
  // A null message is sent as empty whatever size says; the bytes are copied before this returns.
  messenger->deliverToApp(channel, tavu::channel::Bytes(message, message + (message ? size : 0)), callback, user_data);
  return 0;
}

void TavuMessengerRespond(TavuMessenger *, TavuReply *reply, const uint8_t *data, size_t size) {
  if (!reply) return;
  // Owned here so the reply is freed after answering; each TavuReply may be passed in at most
  // once.
  std::unique_ptr<TavuReply> owned(reply);
  owned->answer(data, size);
}

}  // extern "C"
