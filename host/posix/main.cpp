// The Linux stand-in host: the same start as the Windows host on the same core. A start with a
// phone link refuses one longer than any number or SIP address and exits; otherwise, when an
// instance already runs (it holds the Unix socket in a private runtime folder), it offers that
// one the link, or without a link asks it to bring its window forward, and exits when that one
// answered; otherwise it registers the link handler, loads the app library that sits beside the
// program, opens the links channel and runs the app. SIGTERM and SIGINT end the run as "Quit
// Tavu" does.

#include "host/core/link_arguments.h"
#include "host/core/links_host.h"
#include "host/posix/desktop_entry.h"
#include "host/posix/hand_over_socket.h"
#include "host/posix/quit_signals.h"
#include "host/posix/runtime_dir.h"
#include "platform/channel/binary_messenger.h"
#include "tavu_engine.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace tavu::host;

namespace {

std::string ownPath() {
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0 || size_t(n) >= sizeof path - 1) return {};
  return std::string(path, size_t(n));
}

template <typename Fn>
Fn resolve(void *library, const char *name) {
  return reinterpret_cast<Fn>(dlsym(library, name));
}

struct Engine {
  decltype(&TavuEngineCreate) create = nullptr;
  decltype(&TavuEngineRun) run = nullptr;
  decltype(&TavuEngineDestroy) destroy = nullptr;
  decltype(&TavuEngineGetMessenger) messenger = nullptr;
  decltype(&TavuEngineWatchFd) watchFd = nullptr;
  decltype(&TavuEngineQuit) quit = nullptr;
  tavu::channel::MessengerFunctions messengerFunctions;

  bool load(void *library) {
    create = resolve<decltype(create)>(library, "TavuEngineCreate");
    run = resolve<decltype(run)>(library, "TavuEngineRun");
    destroy = resolve<decltype(destroy)>(library, "TavuEngineDestroy");
    messenger = resolve<decltype(messenger)>(library, "TavuEngineGetMessenger");
    watchFd = resolve<decltype(watchFd)>(library, "TavuEngineWatchFd");
    quit = resolve<decltype(quit)>(library, "TavuEngineQuit");
    messengerFunctions.setHandler = resolve<decltype(messengerFunctions.setHandler)>(library, "TavuMessengerSetHandler");
    messengerFunctions.send = resolve<decltype(messengerFunctions.send)>(library, "TavuMessengerSend");
    messengerFunctions.respond = resolve<decltype(messengerFunctions.respond)>(library, "TavuMessengerRespond");
    return create && run && destroy && messenger && watchFd && quit && messengerFunctions.setHandler &&
           messengerFunctions.send && messengerFunctions.respond;
  }
};

struct HandOverWatch {
  HandOverServer *server;
  LinksHost *links;
};

void onHandOverReadable(int, void *user_data) {
  auto *watch = static_cast<HandOverWatch *>(user_data);
  watch->server->AcceptOne([watch](uint64_t tag, const void *data, size_t size) {
    const bool taken = watch->links->HandleLinkCopyData(tag, data, size);
    const bool noLink = size == 1;  // the closing zero byte alone
    std::fprintf(stderr, !taken   ? "tavu: refused a hand-over message\n"
                         : noLink ? "tavu: another start asked for the window\n"
                                  : "tavu: took a link from another start\n");
    return taken;
  });
}

struct QuitWatch {
  QuitSignals *signals;
  Engine *api;
  TavuEngine *engine;
};

void onQuitSignal(int, void *user_data) {
  auto *watch = static_cast<QuitWatch *>(user_data);
  if (!watch->signals->Take()) return;
  std::fprintf(stderr, "tavu: told to end; quitting as \"Quit Tavu\" does\n");
  watch->api->quit(watch->engine);
}

}  // namespace

int main(int argc, char **argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const std::string program = ownPath();
  const std::string dir = program.substr(0, program.find_last_of('/'));
  if (program.empty() || dir.empty()) {
    std::fprintf(stderr, "tavu: cannot find the program's own folder\n");
    return 1;
  }

  const std::string link = FindLinkArgument(arguments);
  if (LinkTooLong(link)) {
    std::fprintf(stderr, "tavu: refused the link: %zu bytes, longer than any number or SIP address (at most %zu)\n",
                 link.size(), kMaxLinkBytes);
    return 1;
  }
  const auto runtimeDir = PrivateRuntimeDir();
  const std::string socketPath = runtimeDir ? *runtimeDir + "/links.sock" : std::string();
  if (!runtimeDir) std::fprintf(stderr, "tavu: no private runtime folder; links are not handed over\n");
  // The hand-over socket is taken before anything else starts: of two starts only one gets it.
  // Any other start hands its link, or without one the wish to see the window, to the running
  // instance and exits, so that two processes never run a session on the same files.
  std::unique_ptr<HandOverServer> server = runtimeDir ? HandOverServer::Listen(socketPath) : nullptr;
  if (runtimeDir && !server) {
    switch (ForwardLinkToRunningInstance(socketPath, link)) {
      case HandOver::taken:
        std::fprintf(stderr, link.empty() ? "tavu: brought the running instance forward\n"
                                          : "tavu: handed the link to the running instance\n");
        return 0;
      case HandOver::refused:
        std::fprintf(stderr, "tavu: the running instance refused the link\n");
        return 1;
      case HandOver::notDelivered:
        std::fprintf(stderr, "tavu: no running instance answered in time; this start runs on its own\n");
        break;
    }
  }

  RegisterLinkProtocols(program, DataHome());

  const std::string library_path = dir + "/libtavu_app.so";
  void *library = dlopen(library_path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    std::fprintf(stderr, "tavu: cannot load %s: %s\n", library_path.c_str(), dlerror());
    return 1;
  }
  Engine api;
  if (!api.load(library)) {
    std::fprintf(stderr, "tavu: %s is not a Tavu app library\n", library_path.c_str());
    return 1;
  }

  // From here on SIGTERM and SIGINT wait for the event loop, which quits in order.
  const std::unique_ptr<QuitSignals> quitSignals = QuitSignals::Install();
  if (!quitSignals) std::fprintf(stderr, "tavu: SIGTERM and SIGINT end the program at once\n");

  const std::string data_path = dir + "/data/app.data";
  const std::string assets_path = dir + "/data/assets";
  std::vector<const char *> entryArguments;
  for (const auto &argument : arguments) entryArguments.push_back(argument.c_str());
  TavuEngineProject project{library_path.c_str(), data_path.c_str(), assets_path.c_str(), int(entryArguments.size()),
                            entryArguments.data()};
  TavuEngine *engine = api.create(&project, 1280, 720);
  if (!engine) {
    std::fprintf(stderr, "tavu: the app did not start\n");
    return 1;
  }

  int code = 0;
  {
    tavu::channel::EngineMessenger messenger(api.messenger(engine), api.messengerFunctions);
    const std::string configHome = ConfigHome();
    // There is no system page for default apps here; makeDefault only reports the state.
    LinksHost links(LinkHandlerSystem{[configHome] { return IsDefaultTelHandler(configHome); }, [] {}});
    links.SetUpLinksChannel(messenger, link);

    HandOverWatch watch{server.get(), &links};
    if (server) {
      api.watchFd(engine, server->fd(), &onHandOverReadable, &watch);
    } else if (runtimeDir) {
      std::fprintf(stderr, "tavu: another instance holds the hand-over socket; links go there\n");
    }
    QuitWatch quitWatch{quitSignals.get(), &api, engine};
    if (quitSignals) api.watchFd(engine, quitSignals->fd(), &onQuitSignal, &quitWatch);
    code = api.run(engine);
    if (quitSignals) api.watchFd(engine, quitSignals->fd(), nullptr, nullptr);
    if (server) api.watchFd(engine, server->fd(), nullptr, nullptr);
  }
  api.destroy(engine);
  return code;
}
