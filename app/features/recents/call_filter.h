#pragma once
// Which calls of the history the list shows: a filter by kind of call, by the user's own number or
// line, and by search text; and the user's numbers to filter by.
//
// Numbers are compared by a key that ignores formatting, the Iranian country code and leading
// zeros, so one mobile number in its national form (leading 0), its international form (+98) and
// without prefix counts as one number.

#include "core/api/call_record.h"
#include "core/api/phone_profile.h"
#include "core/contacts/device_contacts.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace tavu {

enum class CallFilter { all, missed, incoming, outgoing, recorded };

inline constexpr CallFilter kCallFilters[] = {CallFilter::all, CallFilter::missed, CallFilter::incoming,
                                              CallFilter::outgoing, CallFilter::recorded};

// "All", "Missed", "Incoming", "Outgoing", "Recorded" (English, translated when shown).
QString callFilterLabel(CallFilter filter);

// One entry of the number filter: a caller ID number of a line, or a line without caller IDs.
struct NumberChoice {
  std::int64_t lineId = 0;
  std::optional<QString> number;
  QString label;

  // "<line id>|<number>"; nothing after the bar without a number.
  QString key() const;

  bool operator==(const NumberChoice &) const = default;
};

// For each line in order: one choice per caller ID number not listed yet (a number that several
// lines share is listed under the first), or, for a line without caller IDs, the line itself
// labelled with its shown number. Empty without a profile.
QList<NumberChoice> numberChoices(const PhoneProfile *profile);

// Whether the call went through the chosen number or line: the digits of the call's own number
// against the choice's, else the line and caller ID that senderFor picks for the call.
bool callOnNumber(const CallRecord &call, const PhoneProfile *profile, const NumberChoice &choice);

// The comparison key of a number: "*..." as it is; else its digits without a leading 0098 (or 98
// before more than ten digits) and without leading zeros.
QString numberKey(const QString &number);

// The calls that pass, in their order. `names` gives display names by number; `query` is the raw
// search text (trimmed, lower case, Persian and Arabic-Indic digits read as ASCII digits).
QList<CallRecord> filterCalls(const QList<CallRecord> &calls, CallFilter filter, const ContactNames &names,
                              const NumberChoice *choice, const PhoneProfile *profile, const QString &query);

}  // namespace tavu
