#pragma once
// Which line and caller ID should call back an entry of the call history.

#include "core/api/caller_id.h"
#include "core/api/phone_profile.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace tavu {

struct CallBackSender {
  std::optional<CallerId> callerId;
  std::int64_t lineId = 0;

  bool operator==(const CallBackSender &) const = default;
};

// Over all lines of the profile (registrable or not), in order; the first rule with a result wins:
// 1. with a prefix: the first caller ID with that prefix, on the lines of `extension` first, then
//    on every line;
// 2. with a `did` that has digits: on each line, the first caller ID that has digits and whose
//    digits end with the did's, or the did's digits end with its digits;
// 3. the first line of `extension`, without caller ID;
// otherwise none.
std::optional<CallBackSender> senderFor(const PhoneProfile *profile, const std::optional<QString> &extension,
                                        const std::optional<QString> &prefix, const std::optional<QString> &did);

}  // namespace tavu
