// A stand-in for the app library in the Wine tests: it makes a view window, "draws" its first
// frame after a moment, and then acts as the app on the links channel. What it sees goes to the
// log named by TAVU_STUB_LOG, one line per event:
//   frame visible_before=<0|1> visible_after=<0|1>
//   ready <link>\t<link>...      (the host's answer to "ready")
//   open <link>                  (a link the host passed on later)
//   isDefault <true|false>       (when TAVU_STUB_ASK=isDefault)
// TAVU_STUB_FAIL=1 makes the engine fail to start; TAVU_STUB_QUIT_MS closes the window after
// that many milliseconds from the first frame.

#include "platform/channel/method_codec.h"
#include "tavu_engine.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

using namespace tavu::channel;

// Holds the per-channel handlers the host installs; callHost looks up "tavu/links" here, and
// setting a null handler erases the entry.
struct TavuMessenger {
  std::map<std::string, std::pair<TavuMessageHandler, void *>> handlers;
};

// Carries the method name of an outgoing call so TavuMessengerRespond can label the host's answer;
// callHost allocates each one and TavuMessengerRespond deletes it.
struct TavuReply {
  std::string method;
};

// frame is a one-shot callback: ViewProc clears it before calling it, so each
// TavuEngineSetNextFrameCallback reports at most one frame.
struct TavuEngine {
  HWND view = nullptr;
  TavuFrameCallback frame = nullptr;
  void *frameData = nullptr;
  TavuMessenger messenger;
};

namespace {

// These are timer ids on the view window. kFrameTimer stands in for the first frame 300 ms after
// creation, and kQuitTimer fires TAVU_STUB_QUIT_MS after that frame.
constexpr UINT_PTR kFrameTimer = 1;
constexpr UINT_PTR kQuitTimer = 2;
// The one engine the window procedure acts on; TavuEngineCreate sets it and TavuEngineDestroy
// clears it, so a second create replaces it.
TavuEngine *gEngine = nullptr;

// An unset variable reads as an empty string, which every caller treats as off.
std::string env(const char *name) {
  const char *value = std::getenv(name);
  return value ? value : "";
}

// The log is opened in append mode and closed again for each line, so each event is on disk before
// the next one and existing lines are kept.
void log(const std::string &line) {
  const std::string path = env("TAVU_STUB_LOG");
  if (path.empty()) return;
  if (FILE *f = std::fopen(path.c_str(), "ab")) {
    std::fprintf(f, "%s\n", line.c_str());
    std::fclose(f);
  }
}

// Encodes a call with empty arguments for the host's links handler; when no handler is set, it
// logs "<method> unanswered" instead.
void callHost(const std::string &method) {
  auto it = gEngine->messenger.handlers.find("tavu/links");
  if (it == gEngine->messenger.handlers.end()) {
    log(method + " unanswered");
    return;
  }
  const Bytes call = encodeMethodCall({method, {}});
  // The TavuReply passed here is freed only in TavuMessengerRespond, which logs the answer under
  // this method name.
  it->second.first("tavu/links", call.data(), call.size(), new TavuReply{method}, it->second.second);
}

// The view is reparented into the host's window, so its parent's visibility is what counts;
// ViewProc compares it before and after the frame callback.
bool rootVisible(HWND view) { return IsWindowVisible(GetAncestor(view, GA_PARENT)) != 0; }

LRESULT CALLBACK ViewProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // Only a frame tick with a callback set does anything; the timer is killed first so the tick
  // cannot repeat.
  if (message == WM_TIMER && wparam == kFrameTimer && gEngine && gEngine->frame) {
    KillTimer(window, kFrameTimer);
    const bool before = rootVisible(window);
    auto callback = gEngine->frame;
    // The callback is cleared before it is called, so a callback that sets a new one does not have
    // it wiped afterwards.
    gEngine->frame = nullptr;
    callback(gEngine->frameData);
    log("frame visible_before=" + std::to_string(before) + " visible_after=" + std::to_string(rootVisible(window)));
    callHost("ready");
    if (env("TAVU_STUB_ASK") == "isDefault") callHost("isDefault");
    // atoi gives 0 for an unset or non-numeric value, so no quit timer starts; for example, "1500"
    // closes the window 1.5 s after the first frame.
    const int quitMs = std::atoi(env("TAVU_STUB_QUIT_MS").c_str());
    if (quitMs > 0) SetTimer(window, kQuitTimer, UINT(quitMs), nullptr);
    return 0;
  }
  if (message == WM_TIMER && wparam == kQuitTimer) {
    KillTimer(window, kQuitTimer);
    // Closes the host's window, the view's parent, rather than the view, so the host runs its own
    // shutdown.
    PostMessageW(GetAncestor(window, GA_PARENT), WM_CLOSE, 0, 0);
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

extern "C" {

TavuEngine *TavuEngineCreate(const TavuEngineProject *project, int width, int height) {
  // Returning null lets the tests exercise the host's handling of an engine that fails to start.
  if (env("TAVU_STUB_FAIL") == "1") return nullptr;
  log("create " + std::to_string(width) + "x" + std::to_string(height) + " " +
      (project && project->app_library_path ? project->app_library_path : ""));
  WNDCLASSW viewClass{};
  viewClass.lpfnWndProc = ViewProc;
  viewClass.hInstance = GetModuleHandleW(nullptr);
  viewClass.lpszClassName = L"TavuStubView";
  // The result is ignored; a repeated create reuses the class already registered.
  RegisterClassW(&viewClass);
  auto *engine = new TavuEngine;
  engine->view = CreateWindowW(L"TavuStubView", L"", WS_POPUP, 0, 0, width, height, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  gEngine = engine;
  // The first frame comes 300 ms later, which leaves the host time to embed the view and set the
  // frame callback.
  SetTimer(engine->view, kFrameTimer, 300, nullptr);
  return engine;
}

void *TavuEngineGetNativeView(TavuEngine *engine) { return engine->view; }

void TavuEngineSetNextFrameCallback(TavuEngine *engine, TavuFrameCallback callback, void *user_data) {
  engine->frame = callback;
  engine->frameData = user_data;
}

void TavuEngineForceRedraw(TavuEngine *) {}
void TavuEngineReloadSystemFonts(TavuEngine *) {}
int TavuEngineHandleTopLevelWindowMessage(TavuEngine *, void *, unsigned, uintptr_t, intptr_t, intptr_t *) { return 0; }
TavuMessenger *TavuEngineGetMessenger(TavuEngine *engine) { return &engine->messenger; }
int TavuEngineRun(TavuEngine *) { return 0; }
void TavuEngineWatchFd(TavuEngine *, int, TavuFdCallback, void *) {}

// Clearing gEngine makes ViewProc's frame branch stop reaching the engine that is deleted next.
void TavuEngineDestroy(TavuEngine *engine) {
  log("destroy");
  DestroyWindow(engine->view);
  gEngine = nullptr;
  delete engine;
}

void TavuMessengerSetHandler(TavuMessenger *messenger, const char *channel, TavuMessageHandler handler,
                             void *user_data) {
  if (handler) {
    messenger->handlers[channel] = {handler, user_data};
  } else {
    messenger->handlers.erase(channel);
  }
}

// Plays the app's side for messages from the host: only an "open" call with a string argument is
// logged as a link, and anything else is logged as "unexpected message". Every message gets an
// empty success reply when a callback is given.
int TavuMessengerSend(TavuMessenger *, const char *, const uint8_t *message, size_t size, TavuReplyCallback callback,
                      void *user_data) {
  auto call = decodeMethodCall(message, size);
  if (call && call->method == "open" && call->arguments.is<std::string>()) {
    log("open " + *call->arguments.get<std::string>());
  } else {
    log("unexpected message");
  }
  const Bytes reply = encodeSuccessEnvelope({});
  if (callback) callback(reply.data(), reply.size(), user_data);
  return 0;
}

// Logs the host's answer to a callHost call. An error gives "<method> failed", a list gives links
// joined by tabs after a space, and a bool gives true or false; for example, ready answered with
// "tel:1" and "tel:2" logs "ready tel:1\ttel:2". A success of any other type logs the bare method
// name.
void TavuMessengerRespond(TavuMessenger *, TavuReply *reply, const uint8_t *data, size_t size) {
  const MethodResponse response = decodeEnvelope(data, size);
  std::string line = reply->method;
  if (response.kind != MethodResponse::Kind::Success) {
    line += " failed";
  } else if (const auto *links = response.result.get<EncodableList>()) {
    for (size_t i = 0; i < links->size(); ++i) {
      const auto *text = (*links)[i].get<std::string>();
      line += (i == 0 ? " " : "\t") + (text ? *text : std::string("<not a string>"));
    }
  } else if (const auto *answer = response.result.get<bool>()) {
    line += *answer ? " true" : " false";
  }
  log(line);
  // Frees the TavuReply that callHost allocated.
  delete reply;
}

}  // extern "C"
