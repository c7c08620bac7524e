#pragma once
// The phone-link registration in the current user's registry hive and the user's choice.

namespace tavu::host {

// Writes the registration rows for the running program; results are ignored, and nothing is
// written when the program's path cannot be read whole.
void RegisterLinkProtocols();

// Whether the user chose this program for tel links.
bool IsDefaultTelHandler();

// Opens the system's default-apps page for this program.
void OpenDefaultAppsPage();

}  // namespace tavu::host
