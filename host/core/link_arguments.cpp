/*
 * Recognises a phone link by a known scheme followed by a colon, matching only ASCII letters
 * without regard to case.
 */
#include "host/core/link_arguments.h"

namespace tavu::host {
namespace {

char lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool startsWithScheme(std::string_view text, std::string_view scheme) {
  // The colon must sit right after the scheme, so "tel" and "tel+1" fail, and so do "sips:" and
  // "telephone:". "CallTo:" with nothing after it passes.
  if (text.size() <= scheme.size() || text[scheme.size()] != ':') return false;
  for (size_t i = 0; i < scheme.size(); ++i) {
    // Only the text is lowered; this works because every scheme in kLinkSchemes is written in
    // lower case.
    if (lower(text[i]) != scheme[i]) return false;
  }
  return true;
}

}  // namespace

bool IsLinkArgument(std::string_view text) {
  for (std::string_view scheme : kLinkSchemes) {
    if (startsWithScheme(text, scheme)) return true;
  }
  return false;
}

std::string FindLinkArgument(const std::vector<std::string> &arguments) {
  for (const auto &argument : arguments) {
    if (IsLinkArgument(argument)) return argument;
  }
  return {};
}

}  // namespace tavu::host
