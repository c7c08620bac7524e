#pragma once
// Registration as handler of phone links the freedesktop way: a desktop entry that declares the
// tel, callto and sip scheme handlers, and the user's choice read from mimeapps.list.

#include <optional>
#include <string>

namespace tavu::host {

inline constexpr const char *kDesktopEntryName = "tavu-phone-link.desktop";

// The entry's text for the program at `programPath`; nothing when the path cannot be written
// into an Exec line (a control character, or not absolute).
std::optional<std::string> DesktopEntryText(const std::string &programPath);

// $XDG_DATA_HOME (else $HOME/.local/share) and $XDG_CONFIG_HOME (else $HOME/.config).
std::string DataHome();
std::string ConfigHome();

// Writes <dataHome>/applications/tavu-phone-link.desktop (replaced atomically); failures are
// ignored, and a path that does not fit writes nothing.
void RegisterLinkProtocols(const std::string &programPath, const std::string &dataHome);

// Whether <configHome>/mimeapps.list makes this entry the default handler of tel links.
bool IsDefaultTelHandler(const std::string &configHome);

}  // namespace tavu::host
