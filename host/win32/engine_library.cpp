/*
 * Locates the app library and its data beside the running program, then loads that library and
 * resolves each engine and messenger entry point by exported name. MakeEngineProject derives the
 * paths. Load takes the library path it produced and succeeds only when every pointer was found.
 */
#include "host/win32/engine_library.h"

#include "host/core/link_registration.h"
#include "host/win32/wide.h"

namespace tavu::host {
namespace {

// The cast goes through void* so the FARPROC converts to the typed pointer; a missing name leaves
// that pointer null.
template <typename Fn>
void resolve(HMODULE module, const char *name, Fn &out) {
  out = reinterpret_cast<Fn>(reinterpret_cast<void *>(GetProcAddress(module, name)));
}

}  // namespace

bool MakeEngineProject(EngineProject &project) {
  wchar_t path[kMaxProgramPath];
  const DWORD length = GetModuleFileNameW(nullptr, path, DWORD(kMaxProgramPath));
  if (!ProgramPathFits(length, kMaxProgramPath)) return false;
  std::wstring folder(path, length);
  // Everything from the last slash or backslash on is dropped: for C:\Apps\tavu.exe the folder is
  // C:\Apps and the data folder is C:\Apps\data.
  folder = folder.substr(0, folder.find_last_of(L"\\/"));
  const std::wstring data = folder + L"\\data";
  project.appLibrary = data + L"\\tavu_app.dll";
  project.appLibraryUtf8 = WideToUtf8(project.appLibrary.c_str());
  project.dataFileUtf8 = WideToUtf8((data + L"\\icudtl.dat").c_str());
  project.assetsUtf8 = WideToUtf8((data + L"\\assets").c_str());
  // Success is judged only by the library path's UTF-8 form being non-empty.
  return !project.appLibraryUtf8.empty();
}

bool EngineLibrary::Load(const std::wstring &path) {
  // The library's own dependencies, and the plug-ins it loads later with theirs, are looked up
  // beside it; the working directory is never searched.
  const std::wstring folder = path.substr(0, path.find_last_of(L"\\/"));
  // SetDllDirectoryW is process-wide, so it stays in effect for every later library load, not only
  // this one.
  SetDllDirectoryW(folder.c_str());
  module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!module) return false;
  resolve(module, "TavuEngineCreate", create);
  resolve(module, "TavuEngineGetNativeView", nativeView);
  resolve(module, "TavuEngineSetNextFrameCallback", setNextFrameCallback);
  resolve(module, "TavuEngineForceRedraw", forceRedraw);
  resolve(module, "TavuEngineReloadSystemFonts", reloadSystemFonts);
  resolve(module, "TavuEngineHandleTopLevelWindowMessage", handleTopLevelWindowMessage);
  resolve(module, "TavuEngineGetMessenger", messenger);
  resolve(module, "TavuEngineDestroy", destroy);
  resolve(module, "TavuMessengerSetHandler", messengerFunctions.setHandler);
  resolve(module, "TavuMessengerSend", messengerFunctions.send);
  resolve(module, "TavuMessengerRespond", messengerFunctions.respond);
  return create && nativeView && setNextFrameCallback && forceRedraw && reloadSystemFonts &&
         handleTopLevelWindowMessage && messenger && destroy && messengerFunctions.setHandler &&
         messengerFunctions.send && messengerFunctions.respond;
}

}  // namespace tavu::host
