/* The one boundary between the host program and the app library.
 *
 * Plain C, so that the host never includes Qt and the app never links against host code. The
 * host loads the app library by absolute path and resolves these functions by name. */
#ifndef TAVU_ENGINE_H
#define TAVU_ENGINE_H

#include <stddef.h>
#include <stdint.h>

#ifdef _WIN32
#define TAVU_ENGINE_EXPORT __declspec(dllexport)
#else
#define TAVU_ENGINE_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct TavuEngine TavuEngine;
typedef struct TavuMessenger TavuMessenger;
typedef struct TavuReply TavuReply;

/* Where the app's files are; every path is absolute. */
typedef struct TavuEngineProject {
  const char *app_library_path; /* the app library itself */
  const char *data_path;        /* the engine's data file */
  const char *assets_path;      /* the assets folder */
  int argc;                     /* entry arguments (passed on, unused by the app) */
  const char *const *argv;
} TavuEngineProject;

typedef void (*TavuFrameCallback)(void *user_data);
/* A message on a channel. The handler answers exactly once with TavuMessengerRespond. */
typedef void (*TavuMessageHandler)(const char *channel, const uint8_t *message, size_t size,
                                   TavuReply *reply, void *user_data);
/* The answer to a message sent with TavuMessengerSend; data is NULL when nobody handled it. */
typedef void (*TavuReplyCallback)(const uint8_t *data, size_t size, void *user_data);

/* Creates the engine and its view of the given physical size; NULL on failure. */
TAVU_ENGINE_EXPORT TavuEngine *TavuEngineCreate(const TavuEngineProject *project, int width, int height);
/* The native handle of the engine's view (a child window the host parents into its own). */
TAVU_ENGINE_EXPORT void *TavuEngineGetNativeView(TavuEngine *engine);
/* Called once, on the host's thread, after the next frame has been drawn. */
TAVU_ENGINE_EXPORT void TavuEngineSetNextFrameCallback(TavuEngine *engine, TavuFrameCallback callback,
                                                       void *user_data);
TAVU_ENGINE_EXPORT void TavuEngineForceRedraw(TavuEngine *engine);
TAVU_ENGINE_EXPORT void TavuEngineReloadSystemFonts(TavuEngine *engine);
/* Offers a message of the host's top-level window to the engine; non-zero when it handled it,
 * with the window procedure's result in *result. */
TAVU_ENGINE_EXPORT int TavuEngineHandleTopLevelWindowMessage(TavuEngine *engine, void *window, unsigned message,
                                                             uintptr_t wparam, intptr_t lparam, intptr_t *result);
TAVU_ENGINE_EXPORT TavuMessenger *TavuEngineGetMessenger(TavuEngine *engine);
/* Runs the app's event loop until the app quits (the Linux stand-in host uses it; the Win32 host
 * runs its own message loop). Returns the exit code. */
TAVU_ENGINE_EXPORT int TavuEngineRun(TavuEngine *engine);
TAVU_ENGINE_EXPORT void TavuEngineDestroy(TavuEngine *engine);

/* Asks the app to end in order, as its own Quit does: the lines disconnect, the tray icon goes
 * and the window is destroyed, so that TavuEngineRun returns 0. The Linux stand-in host calls it
 * when the program is told to end (SIGTERM, SIGINT). */
TAVU_ENGINE_EXPORT void TavuEngineQuit(TavuEngine *engine);
/* The Linux stand-in host's hook into the app's event loop: calls callback on the host's thread
 * whenever fd is readable; a NULL callback stops watching fd. */
typedef void (*TavuFdCallback)(int fd, void *user_data);
TAVU_ENGINE_EXPORT void TavuEngineWatchFd(TavuEngine *engine, int fd, TavuFdCallback callback, void *user_data);

/* Method channels: binary messages in the standard method codec, both ways. Messages are
 * delivered on the host's thread from the event loop, never inside the call that sends them.
 * A message handler answers exactly once with TavuMessengerRespond; a reply callback is called
 * exactly once (with NULL data when the other side has no handler for the channel). */
TAVU_ENGINE_EXPORT void TavuMessengerSetHandler(TavuMessenger *messenger, const char *channel,
                                                TavuMessageHandler handler, void *user_data);
TAVU_ENGINE_EXPORT int TavuMessengerSend(TavuMessenger *messenger, const char *channel, const uint8_t *message,
                                         size_t size, TavuReplyCallback callback, void *user_data);
TAVU_ENGINE_EXPORT void TavuMessengerRespond(TavuMessenger *messenger, TavuReply *reply, const uint8_t *data,
                                             size_t size);

#ifdef __cplusplus
}
#endif

#endif /* TAVU_ENGINE_H */
