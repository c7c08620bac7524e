#pragma once
// The ids the bridge gives the system call screen: a random id for every call it raises, and the
// id of a missed-call notice, which carries what its call-back dials.

#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <optional>

namespace tavu {

// 16 bytes written as a version-4 UUID in its usual text form (the version and variant bits set,
// lower-case hexadecimal digits grouped 8-4-4-4-12).
QString systemCallId(QByteArrayView bytes16);
// A new id from the system's cryptographically secure random source.
QString newSystemCallId();

// "missed:<line id>:<number>:<unique id>".
QString missedNoticeId(std::int64_t lineId, const QString &number, const QString &uniqueId);

struct CallBackTarget {
  QString number;
  std::optional<std::int64_t> lineId;  // none when the line part is no number
  bool operator==(const CallBackTarget &) const = default;
};
// What a missed-call notice's call-back dials: the line id up to the first ":" after "missed:",
// the unique id after the last ":", the number in between (so a number with ":" survives). None for
// an id of another kind or without a number.
std::optional<CallBackTarget> callBackTarget(const QString &noticeId);

}  // namespace tavu
