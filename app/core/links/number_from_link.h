#pragma once
// A phone link reduced to what can be dialled: a number of digits, "*" and "#" with an optional
// leading "+", or a SIP address.

#include <QString>

#include <optional>

namespace tavu {

// The number or "sip:" address a link asks to call; nothing for a link that holds neither.
std::optional<QString> numberFromLink(const QString &link);

}  // namespace tavu
