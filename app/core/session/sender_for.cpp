/*
 * Finds the line and caller ID to call back a history entry. It tries, in turn, a caller-ID
 * prefix, the digits of the number dialled, and the extension, over every line of the profile.
 */
#include "core/session/sender_for.h"

namespace tavu {
namespace {

// Treating an empty prefix as none keeps it from matching caller IDs whose prefix is empty.
bool nonEmpty(const std::optional<QString> &text) { return text && !text->isEmpty(); }

std::optional<CallBackSender> byPrefix(const QList<PhoneLine> &lines, const std::optional<QString> &extension,
                                       const QString &prefix) {
  const auto onLine = [&prefix](const PhoneLine &line) -> std::optional<CallBackSender> {
    for (const CallerId &id : line.callerIds)
      if (id.prefix == prefix) return CallBackSender{id, line.id};
    return std::nullopt;
  };
  // The lines with the entry's extension are searched first, then all lines from the start. Those
  // lines are searched twice without changing the result.
  if (extension) {
    for (const PhoneLine &line : lines)
      if (line.extension == *extension)
        if (auto found = onLine(line)) return found;
  }
  for (const PhoneLine &line : lines)
    if (auto found = onLine(line)) return found;
  return std::nullopt;
}

std::optional<CallBackSender> byDid(const QList<PhoneLine> &lines, const QString &didDigits) {
  // Each line's search ends at its first matching caller ID; one without digits (which every did
  // ends with) gives nothing, and the next line is tried.
  for (const PhoneLine &line : lines) {
    for (const CallerId &id : line.callerIds) {
      const QString digits = CallerId::digits(id.number);
      // The suffix match works either way round. For example, digits 5551234 match a did of
      // 15551234, and 15551234 matches a did of 5551234.
      if (!digits.endsWith(didDigits) && !didDigits.endsWith(digits)) continue;
      if (!digits.isEmpty()) return CallBackSender{id, line.id};
      break;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<CallBackSender> senderFor(const PhoneProfile *profile, const std::optional<QString> &extension,
                                        const std::optional<QString> &prefix, const std::optional<QString> &did) {
  if (!profile) return std::nullopt;
  const QList<PhoneLine> &lines = profile->lines;
  if (nonEmpty(prefix)) {
    if (auto found = byPrefix(lines, extension, *prefix)) return found;
  }
  if (did) {
    // A did without digits skips this rule, because empty digits would be a suffix of every caller
    // ID's digits.
    const QString didDigits = CallerId::digits(*did);
    if (!didDigits.isEmpty())
      if (auto found = byDid(lines, didDigits)) return found;
  }
  if (extension) {
    // The last resort has no caller ID: the first line carrying that extension.
    for (const PhoneLine &line : lines)
      if (line.extension == *extension) return CallBackSender{std::nullopt, line.id};
  }
  return std::nullopt;
}

}  // namespace tavu
