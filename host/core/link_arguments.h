#pragma once
// Which command-line argument is a phone link.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tavu::host {

// The link schemes this program handles, in the order they are tried.
inline constexpr std::string_view kLinkSchemes[] = {"tel", "callto", "sip"};

// The longest link this program takes, in bytes of UTF-8. A phone number has at most 15 digits
// (with a few dial characters and separators), and a SIP address is a user, a host name of at
// most 253 characters and a few parameters: even written fully percent-encoded they stay well
// under 1 KB. A longer argument is no number or address, so a start refuses it before it hands
// anything over or starts the app, and a running instance refuses a hand-over that carries one.
inline constexpr size_t kMaxLinkBytes = 2048;

// True when `link` is longer than kMaxLinkBytes.
inline bool LinkTooLong(std::string_view link) { return link.size() > kMaxLinkBytes; }

// True when `text` begins, ignoring case, with one of the schemes and a colon.
bool IsLinkArgument(std::string_view text);

// The first argument that is a link, unchanged; empty when none is.
std::string FindLinkArgument(const std::vector<std::string> &arguments);

}  // namespace tavu::host
