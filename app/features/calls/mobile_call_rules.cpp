/*
 * Holds the handheld call screen's rules as functions of the call and the screen's own state. They
 * read nothing else, so the screen model can call them again on every refresh and every status
 * tick.
 */
#include "features/calls/mobile_call_rules.h"

#include "core/call_ui/call_view_model.h"
#include "core/call_ui/time_format.h"
#include "core/l10n/translation.h"
#include "core/sip/ended_text.h"

namespace tavu {

QString mobileCallStatus(const CallInfo &call, const QString &lineLabel, const QDateTime &now) {
  // An ended call shows only its end reason, with no line label.
  if (call.phase == CallPhase::ended) return endedText(call.endReason);
  QString status;
  if (call.phase == CallPhase::active && call.held) {
    // A held call counts from its answer time. For example, a call answered 75 s before now passes
    // 75 seconds to formatDuration; a call with no answer time shows "0:00".
    const QString elapsed =
        call.answeredAt ? formatDuration(std::chrono::seconds(call.answeredAt->secsTo(now))) : QStringLiteral("0:00");
    status = tavu::tr(QStringLiteral("On hold")) + QStringLiteral("  ") + tavu::tr(elapsed);
  } else {
    status = tavu::tr(callStatusText(call, now));
  }
  return lineLabel.isEmpty() ? status : status + textJoiner() + lineLabel;
}

QList<MobileControl> mobileControls(const CallInfo &call, bool speakerOn) {
  // Every control but Speaker is usable only in the active phase. Speaker stays usable while
  // ringing, dialing or ended.
  const bool active = call.phase == CallPhase::active;
  return {
      {QStringLiteral("mute"), QStringLiteral("Mute"), call.muted ? QStringLiteral("mic-off") : QStringLiteral("mic"),
       call.muted, active},
      {QStringLiteral("keypad"), QStringLiteral("Keypad"), QStringLiteral("dialpad"), false, active},
      {QStringLiteral("speaker"), QStringLiteral("Speaker"), QStringLiteral("speaker"), speakerOn, true},
      {QStringLiteral("hold"), QStringLiteral("Hold"), QStringLiteral("pause"), call.held, active},
      {QStringLiteral("transfer"), QStringLiteral("Transfer"), QStringLiteral("call-forward"), false, active},
  };
}

MobileLowerPart mobileLowerPart(const CallInfo &call, MobilePanel panel) {
  // An incoming ringing call overrides whatever panel is open. The return after the switch covers
  // a panel value outside the enum.
  if (call.direction == CallDirection::incoming && call.phase == CallPhase::ringing) return MobileLowerPart::AnswerDecline;
  if (call.phase == CallPhase::ended) return MobileLowerPart::Nothing;
  switch (panel) {
    case MobilePanel::Controls: return MobileLowerPart::Controls;
    case MobilePanel::Keypad: return MobileLowerPart::Keypad;
    case MobilePanel::Transfer: return MobileLowerPart::Transfer;
  }
  return MobileLowerPart::Controls;
}

}  // namespace tavu
