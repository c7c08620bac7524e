#pragma once
// Building responses to a request we received.

#include "platform/sipua/sip_message.h"

namespace tavu::sipua {

QString reasonPhrase(int status);

// A response that copies every Via and the first From, To, Call-ID and CSeq from the request;
// toTag is added to To when the request's To has no tag yet (and the status is above 100).
SipMessage makeResponse(const SipMessage &request, int status, const QString &toTag = {},
                        const QString &reason = {});

// A request carries what a response needs (Via, From, To, Call-ID, CSeq) and is no ACK.
bool canAnswer(const SipMessage &request);

}  // namespace tavu::sipua
