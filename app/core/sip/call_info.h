#pragma once
// One call as the screens see it: an immutable value, replaced as a whole on every change.

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>

#include <cstdint>
#include <optional>

namespace tavu {

enum class CallDirection { outgoing, incoming };
enum class CallPhase { dialing, ringing, connecting, active, ended };

QString name(CallDirection direction);
QString name(CallPhase phase);

struct CallInfo {
  QString id;  // the user agent's identifier of the call
  std::int64_t lineId = 0;
  CallDirection direction = CallDirection::outgoing;
  QString remoteNumber;
  std::optional<QString> remoteName;  // as SIP delivered it; may be empty
  CallPhase phase = CallPhase::dialing;
  bool muted = false;
  bool held = false;
  bool earlyMedia = false;
  std::optional<QDateTime> answeredAt;  // when the call first became active
  std::optional<QString> endReason;

  // Every field that may change during a call; a missing argument keeps the old value, so a
  // value set once can never go back to none.
  struct Changes {
    std::optional<CallPhase> phase;
    std::optional<bool> muted;
    std::optional<bool> held;
    std::optional<bool> earlyMedia;
    std::optional<QDateTime> answeredAt;
    std::optional<QString> endReason;
  };
  CallInfo copyWith(const Changes &changes) const;

  // remoteName when it is not empty, else remoteNumber.
  QString displayName() const;

  bool operator==(const CallInfo &) const = default;
};

}  // namespace tavu

Q_DECLARE_METATYPE(tavu::CallDirection)
Q_DECLARE_METATYPE(tavu::CallPhase)
Q_DECLARE_METATYPE(tavu::CallInfo)
