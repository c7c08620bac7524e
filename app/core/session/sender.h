#pragma once
// The line and caller ID that place outgoing calls (the sender), and the choice of one from a
// profile and the remembered line id and caller number.

#include "core/api/caller_id.h"
#include "core/api/phone_line.h"
#include "core/api/phone_profile.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace tavu {

struct Sender {
  PhoneLine line;
  std::optional<CallerId> callerId;

  // The caller ID's number; else the line's number when it has one; else its extension.
  QString shown() const;
  // What to dial for `number`: with a caller ID its dial target, else the number unchanged.
  QString dialTarget(const QString &number) const;

  bool operator==(const Sender &) const = default;
};

// The line's first caller ID numbered `number`; else its first caller ID; else none.
std::optional<CallerId> _callerFor(const PhoneLine &line, const std::optional<QString> &number);

// The sender for a profile: the registrable line with the remembered id, else the first
// registrable line, with _callerFor of the remembered number; none without a registrable line.
std::optional<Sender> currentSender(const PhoneProfile *profile, std::optional<std::int64_t> lineId,
                                    const std::optional<QString> &callerNumber);

}  // namespace tavu
