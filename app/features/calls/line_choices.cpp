/*
 * Builds the line picker's choices from the registered lines and decides which choice is the
 * current sender. The two helpers turn an optional caller ID into an optional number, so a missing
 * caller ID compares as an absent number rather than needing its own branch.
 */
#include "features/calls/line_choices.h"

#include <QSet>

namespace tavu {
namespace {

std::optional<QString> numberOf(const std::optional<CallerId> &callerId) {
  return callerId ? std::optional(callerId->number) : std::nullopt;
}

std::optional<CallerId> firstCallerId(const PhoneLine &line) {
  return line.callerIds.isEmpty() ? std::nullopt : std::optional(line.callerIds.first());
}

}  // namespace

QList<LineChoice> _choices(const QList<LineRegistration> &lines) {
  QList<LineChoice> primaries;
  QList<LineChoice> aliases;
  QSet<QString> aliasNumbers;
  for (const auto &entry : lines) {
    primaries.append({entry.line, firstCallerId(entry.line), entry.registered, false});
    for (qsizetype i = 1; i < entry.line.callerIds.size(); ++i) {
      const CallerId &callerId = entry.line.callerIds.at(i);
      // Only the further caller IDs are deduplicated, across all lines: a number already taken by
      // an earlier line's alias is skipped. First caller IDs never enter this set.
      if (aliasNumbers.contains(callerId.number)) continue;
      aliasNumbers.insert(callerId.number);
      aliases.append({entry.line, callerId, entry.registered, true});
    }
  }
  return primaries + aliases;
}

bool _isActive(const std::optional<Sender> &sender, const LineChoice &choice) {
  if (!sender) return false;
  if (choice.alias) return numberOf(sender->callerId) == numberOf(choice.callerId);
  if (sender->line.id != choice.line.id) return false;
  // A sender with a caller ID counts as on the primary only when its number equals the line's
  // first. If the line has no caller IDs, that comparison is with nullopt and fails.
  return !sender->callerId || sender->callerId->number == numberOf(firstCallerId(sender->line));
}

}  // namespace tavu
