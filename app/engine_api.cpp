// The app side of the host/app boundary (host/engine_api/tavu_engine.h).

#include "tavu_engine.h"

#include "main.h"
#include "platform/assets/asset_paths.h"
#include "platform/window/quick_window_manager.h"
#include "qml_imports.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickView>

#include <map>
#include <memory>
#include <string>
#include <vector>

Q_LOGGING_CATEGORY(lcEngine, "tavu.engine")

struct TavuMessenger {
  struct Handler {
    TavuMessageHandler callback = nullptr;
    void *userData = nullptr;
  };
  std::map<std::string, Handler> handlers;
};

struct TavuEngine {
  std::vector<std::string> arguments;
  std::vector<char *> argv;
  int argc = 0;
  std::unique_ptr<QApplication> ownedApp;
  std::unique_ptr<QQuickView> view;
  std::unique_ptr<tavu::platform::QuickWindowManager> window;
  TavuMessenger messenger;
};

extern "C" {

TavuEngine *TavuEngineCreate(const TavuEngineProject *project, int width, int height) {
  auto engine = std::make_unique<TavuEngine>();
  engine->arguments.emplace_back(project && project->app_library_path ? project->app_library_path : "tavu");
  for (int i = 0; project && i < project->argc; ++i) engine->arguments.emplace_back(project->argv[i]);
  for (auto &argument : engine->arguments) engine->argv.push_back(argument.data());
  engine->argv.push_back(nullptr);
  engine->argc = int(engine->arguments.size());

  if (!QCoreApplication::instance()) {
    QApplication::setApplicationName(QStringLiteral("Tavu"));
    QApplication::setOrganizationName(QStringLiteral("Tavu"));
    QApplication::setQuitOnLastWindowClosed(false);
    engine->ownedApp = std::make_unique<QApplication>(engine->argc, engine->argv.data());
  }
  if (project && project->assets_path) tavu::platform::setAssetsRoot(QString::fromUtf8(project->assets_path));
  QQuickStyle::setStyle(QStringLiteral("Basic"));

  engine->view = std::make_unique<QQuickView>();
  engine->view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
  if (width > 0 && height > 0) engine->view->resize(width, height);
  engine->window = std::make_unique<tavu::platform::QuickWindowManager>(engine->view.get());
  QObject::connect(engine->view->engine(), &QQmlEngine::quit, QCoreApplication::instance(),
                   &QCoreApplication::quit, Qt::QueuedConnection);

  tavu::appMain(*engine->view, *engine->window);
  return engine.release();
}

void *TavuEngineGetNativeView(TavuEngine *engine) {
  return engine ? reinterpret_cast<void *>(engine->view->winId()) : nullptr;
}

void TavuEngineSetNextFrameCallback(TavuEngine *engine, TavuFrameCallback callback, void *user_data) {
  if (!engine || !callback) return;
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

int TavuEngineHandleTopLevelWindowMessage(TavuEngine *, void *, unsigned, uintptr_t, intptr_t, intptr_t *) {
  return 0;
}

TavuMessenger *TavuEngineGetMessenger(TavuEngine *engine) { return engine ? &engine->messenger : nullptr; }

int TavuEngineRun(TavuEngine *engine) {
  if (!engine) return 1;
  return QCoreApplication::exec();
}

void TavuEngineDestroy(TavuEngine *engine) { delete engine; }

void TavuMessengerSetHandler(TavuMessenger *messenger, const char *channel, TavuMessageHandler handler,
                             void *user_data) {
  if (!messenger || !channel) return;
  if (handler) {
    messenger->handlers[channel] = {handler, user_data};
  } else {
    messenger->handlers.erase(channel);
  }
}

int TavuMessengerSend(TavuMessenger *, const char *, const uint8_t *, size_t, TavuReplyCallback callback,
                      void *user_data) {
  if (callback) callback(nullptr, 0, user_data);
  return 0;
}

void TavuMessengerRespond(TavuMessenger *, TavuReply *, const uint8_t *, size_t) {}

}  // extern "C"
