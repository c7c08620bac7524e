/*
 * Builds and checks the hand-over record: the link's bytes plus one closing zero byte, which must
 * be present and must be the only zero byte.
 */
#include "host/core/hand_over.h"

#include "host/core/utf8.h"

#include <cstring>

namespace tavu::host {

std::vector<uint8_t> HandOverData(const std::string &link) {
  std::vector<uint8_t> data(link.begin(), link.end());
  data.push_back(0);
  return data;
}

std::optional<std::string> LinkFromHandOver(uint64_t tag, const void *data, size_t size) {
  // The size == 0 test comes before size - 1, so size - 1 cannot wrap around; size - 1 is the link
  // length without its zero byte.
  if (tag != kHandOverTag || !data || size == 0 || size - 1 > kMaxLinkBytes) return std::nullopt;
  const auto *bytes = static_cast<const char *>(data);
  if (bytes[size - 1] != 0) return std::nullopt;
  std::string link(bytes, size - 1);
  if (link.find('\0') != std::string::npos || !IsValidUtf8(link)) return std::nullopt;
  return link;
}

}  // namespace tavu::host
