#pragma once
// The short text the call screens show for why a call ended.

#include <QString>

#include <optional>

namespace tavu {

// "Busy", "Declined", "Not available", "No answer" or "Call ended", translated.
QString endedText(const std::optional<QString> &reason);
// The same in English, for a screen that translates where it shows it.
QString endedTextEnglish(const std::optional<QString> &reason);

}  // namespace tavu
