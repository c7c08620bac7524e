/*
 * Ties the main window to the engine in the app library. Once the window exists, it creates the
 * engine sized to the client area, wraps the engine's messenger, opens the links channel with any
 * startup link and embeds the engine's view, then shows itself on the first frame. Messages go to
 * the engine first, then fonts and link hand-overs are handled here, then the base window. The
 * engine is released in BeforeDestroy or in the destructor, whichever runs first.
 */
#include "host/win32/host_window.h"

#include "host/win32/link_registry.h"

#include <vector>

namespace tavu::host {

HostWindow::HostWindow(EngineProject project, const EngineLibrary &engine, std::string startupLink)
    : project_(std::move(project)),
      library_(engine),
      startupLink_(std::move(startupLink)),
      links_(LinkHandlerSystem{&IsDefaultTelHandler, &OpenDefaultAppsPage}) {}

HostWindow::~HostWindow() { ReleaseEngine(); }

void HostWindow::ReleaseEngine() {
  if (!engine_) return;
  messenger_.reset();  // takes the channel handlers off the engine first
  library_.destroy(engine_);
  engine_ = nullptr;
}

bool HostWindow::AfterCreate() {
  if (!Win32Window::AfterCreate()) return false;
  const RECT area = ClientArea();
  std::vector<const char *> arguments;
  // The C strings point into project_.entryArguments; the pointer array itself lives only for this
  // call.
  for (const auto &argument : project_.entryArguments) arguments.push_back(argument.c_str());
  const TavuEngineProject project{project_.appLibraryUtf8.c_str(), project_.dataFileUtf8.c_str(),
                                  project_.assetsUtf8.c_str(), int(arguments.size()), arguments.data()};
  engine_ = library_.create(&project, area.right - area.left, area.bottom - area.top);
  HWND view = engine_ ? static_cast<HWND>(library_.nativeView(engine_)) : nullptr;
  if (!view) return false;
  // No native plug-ins are registered here: every platform service of this design lives in the
  // app library itself.
  messenger_ = std::make_unique<channel::EngineMessenger>(library_.messenger(engine_), library_.messengerFunctions);
  links_.SetUpLinksChannel(*messenger_, startupLink_);
  EmbedChildView(view);
  // The captureless lambda converts to a plain function pointer, and this is passed as its
  // context, so the window appears only when the first frame is ready.
  library_.setNextFrameCallback(engine_, [](void *self) { static_cast<HostWindow *>(self)->ShowHostWindow(); }, this);
  library_.forceRedraw(engine_);
  return true;
}

void HostWindow::BeforeDestroy() {
  ReleaseEngine();
  Win32Window::BeforeDestroy();
}

LRESULT HostWindow::HandleWindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (engine_) {
    intptr_t result = 0;
    // A message that the engine reports as handled returns the engine's result and skips all
    // handling below.
    if (library_.handleTopLevelWindowMessage(engine_, window, message, wparam, lparam, &result)) return result;
  }
  switch (message) {
    case WM_FONTCHANGE:
      if (engine_) library_.reloadSystemFonts(engine_);
      break;
    case WM_COPYDATA: {
      const auto *record = reinterpret_cast<const COPYDATASTRUCT *>(lparam);
      // Returning 1 tells the sending instance the link was taken; otherwise the message falls
      // through to the default handling.
      if (record && links_.HandleLinkCopyData(record->dwData, record->lpData, record->cbData)) return 1;
      break;
    }
    default:
      break;
  }
  return Win32Window::HandleWindowMessage(window, message, wparam, lparam);
}

}  // namespace tavu::host
