#pragma once
// The one way a screen starts an outgoing call: the dial pad, a call-back from the history or a
// voicemail, a colleague in the directory, a greeting recording.

#include "core/api/caller_id.h"
#include "platform/state/state.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace tavu {

// Calls `number` (a number, an extension, a feature code or a SIP address). Without `lineId` the
// active sender places it: its caller ID's prefix goes in front of a national number and the call
// goes out on its line; without a sender the number goes unchanged to the first registered line.
// With `lineId` the call goes out on that line, with `callerId`'s prefix when one is given.
// True when the engine took the call: it then shows up in the call list. A refusal is logged and
// shown as an error toast (where a toast host is on screen); the caller keeps what it had.
bool placeCall(state::Container &container, const QString &number, std::optional<std::int64_t> lineId = std::nullopt,
               const std::optional<CallerId> &callerId = std::nullopt);

}  // namespace tavu
