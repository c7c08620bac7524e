/*
 * Chooses the outgoing line and caller ID from a profile and remembered values, and derives what a
 * sender shows and dials.
 */
#include "core/session/sender.h"

namespace tavu {

QString Sender::shown() const {
  if (callerId) return callerId->number;
  return line.number.isEmpty() ? line.extension : line.number;
}

QString Sender::dialTarget(const QString &number) const { return callerId ? callerId->dialTarget(number) : number; }

std::optional<CallerId> _callerFor(const PhoneLine &line, const std::optional<QString> &number) {
  if (number) {
    for (const CallerId &id : line.callerIds)
      if (id.number == *number) return id;
  }
  if (!line.callerIds.isEmpty()) return line.callerIds.first();
  return std::nullopt;
}

std::optional<Sender> currentSender(const PhoneProfile *profile, std::optional<std::int64_t> lineId,
                                    const std::optional<QString> &callerNumber) {
  if (!profile) return std::nullopt;
  // The registrable lines are held in a local list, so `chosen` points into it and stays valid
  // until the return copies the line.
  const QList<PhoneLine> lines = profile->registrable();
  if (lines.isEmpty()) return std::nullopt;
  const PhoneLine *chosen = &lines.first();
  if (lineId) {
    for (const PhoneLine &line : lines) {
      if (line.id == *lineId) {
        chosen = &line;
        break;
      }
    }
  }
  return Sender{*chosen, _callerFor(*chosen, callerNumber)};
}

}  // namespace tavu
