// Feeds arbitrary bytes to the SIP message reader, the checks of incoming requests and the
// readers of header values, and checks that what it accepts survives a write and a second read
// and that every answer carries one From, To, Call-ID and CSeq.
#include "platform/sipua/digest_auth.h"
#include "platform/sipua/sdp_direction.h"
#include "platform/sipua/sip_message.h"
#include "platform/sipua/sip_request_checks.h"
#include "platform/sipua/sip_responses.h"
#include "platform/sipua/sip_text.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

using namespace tavu::sipua;

namespace {

void checkAnswer(const SipMessage &request, int status) {
  const SipMessage answer = makeResponse(request, status, QStringLiteral("t"));
  for (const char *name : {"From", "To", "Call-ID", "CSeq"}) {
    const QString n = QString::fromLatin1(name);
    if (std::count_if(answer.headers().cbegin(), answer.headers().cend(), [&](const SipHeader &h) { return h.name == n; }) != 1)
      abort();
  }
  (void)answer.serialize();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
  const ParseResult r = parseSipMessage(bytes);
  if (r.badRequest && canAnswer(*r.badRequest)) checkAnswer(*r.badRequest, r.status);
  if (!r.message) return 0;
  const SipMessage &m = *r.message;
  if (m.isRequest()) {
    const auto refusal = inspectRequest(m);
    if (refusal && canAnswer(m)) checkAnswer(m, refusal->status);
  }
  for (const auto &h : m.headers()) {
    (void)m.headerValues(h.name);
    (void)parseNameAddr(h.value);
    (void)parseVia(h.value);
    (void)parseSipUri(h.value);
    (void)parseDigestChallenge(h.value);
  }
  (void)sdpDirection(m.body());
  const ParseResult again = parseSipMessage(m.serialize());
  // Whatever we read, we can write and read back the same way.
  if (!again.message || again.message->body() != m.body() || again.message->isRequest() != m.isRequest()) abort();
  return 0;
}
