#pragma once
// The hand-over message a second start sends to the running instance: the tag "TAVU" and the
// link's UTF-8 text followed by one zero byte. A start without a link sends an empty one (the
// zero byte alone): the running instance brings its window forward, and the start exits, so two
// processes never run a session on the same files.

#include "host/core/link_arguments.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavu::host {

// The four ASCII capitals "TAVU" read big-endian.
inline constexpr uint32_t kHandOverTag = 0x54415655;

// What became of a link offered to the running instance.
enum class HandOver {
  notDelivered,  // no instance runs, or it did not answer in time (hung): this start keeps the link
  taken,         // the running instance took it
  refused,       // the running instance answered that it did not take it, or the link is too long
};

// The data of a hand-over for `link`: its bytes and the closing zero byte.
std::vector<uint8_t> HandOverData(const std::string &link);

// The link carried by a hand-over, or nothing when the record is not one: another tag, no data,
// a size of 0, no closing zero byte, a zero byte inside, text that is not UTF-8, or a link
// longer than kMaxLinkBytes.
std::optional<std::string> LinkFromHandOver(uint64_t tag, const void *data, size_t size);

}  // namespace tavu::host
