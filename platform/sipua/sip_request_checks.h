#pragma once
// What the agent serves, and the checks every incoming request passes before a call or the
// registration sees it: its method, then its Request-URI scheme and the extensions it requires.

#include "platform/sipua/sip_message.h"

#include <optional>

namespace tavu::sipua {

// The Allow header's value outside a call (REGISTER, OPTIONS, 405) and inside one.
QString allowOutsideCalls();
QString allowInCalls();
// The extensions the agent understands, as its Supported header names them.
QString supportedExtensions();

struct Refusal {
  int status = 0;         // 501, 405, 416 or 420
  QString unsupported;    // 420: the required option tags we do not understand
};

// Why the request must be refused before anything else looks at it; nothing when it may go on.
// A request whose To carries a tag is taken as one inside a call.
std::optional<Refusal> inspectRequest(const SipMessage &request);

// The Allow header a response to this request carries.
QString allowFor(const SipMessage &request);

}  // namespace tavu::sipua
