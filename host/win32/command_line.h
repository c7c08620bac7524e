#pragma once

#include <string>
#include <vector>

namespace tavu::host {

// The program's arguments after its name, as UTF-8 (the shell's standard splitting).
std::vector<std::string> CommandLineUtf8();

}  // namespace tavu::host
