#pragma once
// The short text the call screens show for why a call ended.

#include <QString>

#include <optional>

namespace tavu {

// "Busy", "Declined", "Not available", "No answer" or "Call ended", translated.
QString endedText(const std::optional<QString> &reason);

}  // namespace tavu
