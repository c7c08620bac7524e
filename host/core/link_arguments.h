#pragma once
// Which command-line argument is a phone link.

#include <string>
#include <string_view>
#include <vector>

namespace tavu::host {

// The link schemes this program handles, in the order they are tried.
inline constexpr std::string_view kLinkSchemes[] = {"tel", "callto", "sip"};

// True when `text` begins, ignoring case, with one of the schemes and a colon.
bool IsLinkArgument(std::string_view text);

// The first argument that is a link, unchanged; empty when none is.
std::string FindLinkArgument(const std::vector<std::string> &arguments);

}  // namespace tavu::host
