#pragma once
// The folder of the running instance's hand-over socket: one that only this user can open.

#include <optional>
#include <string>

namespace tavu::host {

// $XDG_RUNTIME_DIR/tavu when the runtime folder is set and absolute, else /tmp/tavu-<uid>.
// Created with mode 0700 when missing; an existing one must be a real folder (not a link) owned
// by this user that nobody else may enter, or nothing is returned.
std::optional<std::string> PrivateRuntimeDir();

// The same check for a given folder, which is created when missing.
bool EnsurePrivateDir(const std::string &path);

}  // namespace tavu::host
