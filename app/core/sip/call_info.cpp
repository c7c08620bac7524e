/*
 * Gives call directions and phases their lowercase texts and builds changed copies of a CallInfo,
 * so that a change to a call produces a fresh value in which only the given fields are replaced.
 */
#include "core/sip/call_info.h"

namespace tavu {

QString name(CallDirection direction) {
  return direction == CallDirection::incoming ? QStringLiteral("incoming") : QStringLiteral("outgoing");
}

QString name(CallPhase phase) {
  switch (phase) {
    case CallPhase::dialing: return QStringLiteral("dialing");
    case CallPhase::ringing: return QStringLiteral("ringing");
    case CallPhase::connecting: return QStringLiteral("connecting");
    case CallPhase::active: return QStringLiteral("active");
    case CallPhase::ended: return QStringLiteral("ended");
  }
  // Reached only for a value outside the five named phases. It then yields an empty text.
  return {};
}

CallInfo CallInfo::copyWith(const Changes &changes) const {
  CallInfo next = *this;
  if (changes.phase) next.phase = *changes.phase;
  if (changes.muted) next.muted = *changes.muted;
  if (changes.held) next.held = *changes.held;
  if (changes.earlyMedia) next.earlyMedia = *changes.earlyMedia;
  if (changes.answeredAt) next.answeredAt = changes.answeredAt;
  if (changes.endReason) next.endReason = changes.endReason;
  return next;
}

QString CallInfo::displayName() const {
  return remoteName && !remoteName->isEmpty() ? *remoteName : remoteNumber;
}

}  // namespace tavu
