// The Windows host program: refuses a phone link longer than any number or SIP address (exit 1),
// hands a link to a running instance (exit 0 when taken, 1 when refused), or registers the link
// handler, opens the main window with the app library inside and runs the message loop.

#include "host/core/link_arguments.h"
#include "host/win32/command_line.h"
#include "host/win32/console.h"
#include "host/win32/engine_library.h"
#include "host/win32/host_window.h"
#include "host/win32/link_hand_over.h"
#include "host/win32/link_registry.h"

#include <windows.h>

#include <objbase.h>

namespace tavu::host {

int HostMain() {
  if (!AttachConsole(ATTACH_PARENT_PROCESS) && IsDebuggerPresent()) AttachHostConsole();
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

  EngineProject project;
  const bool projectFound = MakeEngineProject(project);
  const std::vector<std::string> arguments = CommandLineUtf8();
  const std::string link = FindLinkArgument(arguments);
  // A link too long for any number or address is refused here, before anything else happens.
  const HandOver handOver = link.empty() ? HandOver::notDelivered : ForwardLinkToRunningInstance(link);
  if (handOver != HandOver::notDelivered) {
    CoUninitialize();
    return handOver == HandOver::taken ? 0 : 1;
  }

  RegisterLinkProtocols();

  EngineLibrary engine;
  if (!projectFound || !engine.Load(project.appLibrary)) {
    CoUninitialize();
    return 1;
  }
  project.entryArguments = arguments;
  int code = 0;
  {
    HostWindow window(project, engine, link);
    if (!window.OpenWindow(kWindowTitle, Point{10, 10}, Size{1280, 720})) {
      code = 1;
    } else {
      window.setQuitWhenDestroyed(true);
      MSG message;
      while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
      }
    }
    CoUninitialize();
  }
  return code;
}

}  // namespace tavu::host

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { return tavu::host::HostMain(); }
