#pragma once
// The app library, loaded by absolute path, and the engine functions resolved from it.

#include "platform/channel/binary_messenger.h"
#include "tavu_engine.h"

#include <windows.h>

#include <string>
#include <vector>

namespace tavu::host {

// The engine project: the folder "data" beside the program, never the working directory.
struct EngineProject {
  std::wstring appLibrary;  // data\tavu_app.dll
  std::string appLibraryUtf8, dataFileUtf8, assetsUtf8;
  std::vector<std::string> entryArguments;
};

// Builds the project from the program's own folder; false when that cannot be read whole.
bool MakeEngineProject(EngineProject &project);

struct EngineLibrary {
  HMODULE module = nullptr;
  decltype(&TavuEngineCreate) create = nullptr;
  decltype(&TavuEngineGetNativeView) nativeView = nullptr;
  decltype(&TavuEngineSetNextFrameCallback) setNextFrameCallback = nullptr;
  decltype(&TavuEngineForceRedraw) forceRedraw = nullptr;
  decltype(&TavuEngineReloadSystemFonts) reloadSystemFonts = nullptr;
  decltype(&TavuEngineHandleTopLevelWindowMessage) handleTopLevelWindowMessage = nullptr;
  decltype(&TavuEngineGetMessenger) messenger = nullptr;
  decltype(&TavuEngineDestroy) destroy = nullptr;
  channel::MessengerFunctions messengerFunctions;

  // Loads the library at the absolute `path`; false when it is missing or lacks a function.
  bool Load(const std::wstring &path);
};

}  // namespace tavu::host
