#pragma once
// The same reading done by a mature C SIP stack (sofia-sip), for a figure measured in the same
// run as ours. Built only where its development files are installed.

#include <QByteArray>

namespace tavu::sipua::bench {

bool referenceParserAvailable();
// Parses the message and reads the From tag, Call-ID, CSeq number, the top Via's branch and
// Content-Length; answers a number made of them (so nothing is optimised away), -1 on failure.
long long referenceRead(const QByteArray &message);

}  // namespace tavu::sipua::bench
