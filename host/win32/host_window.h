#pragma once
// The main window: it starts the engine with the app library inside itself, opens the links
// channel and shows itself when the engine has drawn its first frame.

#include "host/core/links_host.h"
#include "host/win32/engine_library.h"
#include "host/win32/win32_window.h"

#include <memory>
#include <string>

namespace tavu::host {

class HostWindow : public Win32Window {
 public:
  HostWindow(EngineProject project, const EngineLibrary &engine, std::string startupLink);
  ~HostWindow() override;

 protected:
  LRESULT HandleWindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;
  bool AfterCreate() override;
  void BeforeDestroy() override;

 private:
  void ReleaseEngine();

  EngineProject project_;
  const EngineLibrary &library_;
  std::string startupLink_;
  TavuEngine *engine_ = nullptr;  // the view controller's engine
  std::unique_ptr<channel::EngineMessenger> messenger_;
  LinksHost links_;
};

}  // namespace tavu::host
