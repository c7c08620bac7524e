#pragma once
// Numbers and targets of calls: the alias prefix of a dialled number and the SIP target.

#include <QString>

namespace tavu {

// Removes a leading * or # with one to three digits when the rest is a national number
// (0, +98 or 98, a digit 1-9 and nine more): "*1209121234567" -> "09121234567".
QString stripAliasPrefix(const QString &number);

// A target that neither starts with "sip:" nor contains "@" becomes sip:<target>@<domain>.
QString callTarget(const QString &target, const QString &domain);

// The longest target a call or a transfer may have, and the longest text the dial field and the
// dial history keep: a SIP address of "sip:", a user part of 64 characters, "@" and a host name
// of 253. A phone number with its prefixes or a feature code is far shorter.
inline constexpr int kMaxTargetLength = 4 + 64 + 1 + 253;

// The beginning of a target too long to show whole, for the log line that refuses it.
QString targetHead(const QString &target);

}  // namespace tavu
