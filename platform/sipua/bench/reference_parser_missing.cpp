/*
 * Stub linked where sofia-sip is missing: reports unavailable, and every read fails.
 */
#include "platform/sipua/bench/reference_parser.h"

namespace tavu::sipua::bench {

bool referenceParserAvailable() { return false; }
long long referenceRead(const QByteArray &) { return -1; }

}  // namespace tavu::sipua::bench
