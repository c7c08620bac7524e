/*
 * Opens a new console, points stdout and stderr at it, then resyncs the C++ streams with the C
 * streams.
 */
#include "host/win32/console.h"

#include <windows.h>

#include <io.h>

#include <cstdio>
#include <iostream>

namespace tavu::host {

void AttachHostConsole() {
  if (!AllocConsole()) return;
  if (!freopen("CONOUT$", "w", stdout)) _dup2(_fileno(stdout), 1);
  if (!freopen("CONOUT$", "w", stderr)) _dup2(_fileno(stdout), 2);
  std::ios::sync_with_stdio();
}

}  // namespace tavu::host
