#pragma once
// The rules of the handheld call screen that depend only on the call and the screen's own state:
// the status line, the five round controls and which lower part shows.

#include "core/sip/call_info.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace tavu {

// The panel open under the caller.
enum class MobilePanel { Controls, Keypad, Transfer };

// The status line, translated: the phase's text ("On hold", two blanks and the running time while
// held; the end reason's text once ended), then " · " and the line label while the call has not
// ended and a label is given.
QString mobileCallStatus(const CallInfo &call, const QString &lineLabel, const QDateTime &now);

// One round control with its label under it: drawn selected (inverted) or not, faded and inert
// when not enabled.
struct MobileControl {
  QString key;    // "mute", "keypad", "speaker", "hold", "transfer"
  QString label;  // English, translated where it shows
  QString icon;
  bool selected = false;
  bool enabled = false;
  bool operator==(const MobileControl &) const = default;
};
// Mute, Keypad and Speaker (the first row), then Hold and Transfer (the second).
QList<MobileControl> mobileControls(const CallInfo &call, bool speakerOn);

// What the lower part shows: Decline and Answer for an incoming ringing call, nothing once the
// call has ended, else the open panel.
enum class MobileLowerPart { AnswerDecline, Nothing, Controls, Keypad, Transfer };
MobileLowerPart mobileLowerPart(const CallInfo &call, MobilePanel panel);

}  // namespace tavu
