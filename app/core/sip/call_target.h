#pragma once
// Numbers and targets of calls: the alias prefix of a dialled number and the SIP target.

#include <QString>

namespace tavu {

// Removes a leading * or # with one to three digits when the rest is a national number
// (0, +98 or 98, a digit 1-9 and nine more): "*1209121234567" -> "09121234567".
QString stripAliasPrefix(const QString &number);

// A target that neither starts with "sip:" nor contains "@" becomes sip:<target>@<domain>.
QString callTarget(const QString &target, const QString &domain);

}  // namespace tavu
