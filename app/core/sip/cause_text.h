#pragma once
// How a user agent's cause is written into the connection log and the status error.

#include "platform/sipua/user_agent.h"

#include <QString>

#include <optional>

namespace tavu {

// "401 Unauthorized", "408", the reason alone without a code, none without both.
std::optional<QString> causeText(std::optional<int> statusCode, const std::optional<QString> &reason);
// The reason is the cause's reason phrase, else its cause text.
std::optional<QString> causeText(const sipua::Cause &cause);

// "" for none, else " (text)": REGISTRATION_FAILED (401 Unauthorized).
QString suffix(const std::optional<QString> &text);

}  // namespace tavu
