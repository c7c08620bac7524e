#pragma once
// What the line picker offers: every line with its first caller ID, then the further caller IDs
// of the lines (aliases), and which of them is the current sender.

#include "core/api/caller_id.h"
#include "core/api/phone_line.h"
#include "core/session/active_line.h"
#include "core/session/sender.h"

#include <QList>

#include <optional>

namespace tavu {

struct LineChoice {
  PhoneLine line;
  std::optional<CallerId> callerId;  // none for a line without caller IDs
  bool registered = false;
  bool alias = false;  // a further caller ID of the line rather than its first
  friend bool operator==(const LineChoice &, const LineChoice &) = default;
};

// The lines in order with their first caller ID, then the further caller IDs in the order met,
// each number once among the aliases (the first caller IDs are not compared with them).
QList<LineChoice> _choices(const QList<LineRegistration> &lines);

// An alias is active when its number is the sender's caller-ID number, whatever the line; a line
// is active when it is the sender's line and the sender presents no caller ID or the line's first.
bool _isActive(const std::optional<Sender> &sender, const LineChoice &choice);

}  // namespace tavu
