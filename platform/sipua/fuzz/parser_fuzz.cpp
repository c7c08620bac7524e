// Feeds arbitrary bytes to the SIP message reader and to the readers of header values, and
// checks that what it accepts survives a write and a second read.
#include "platform/sipua/digest_auth.h"
#include "platform/sipua/sdp_direction.h"
#include "platform/sipua/sip_message.h"
#include "platform/sipua/sip_responses.h"
#include "platform/sipua/sip_text.h"

#include <cstdint>
#include <cstdlib>

using namespace tavu::sipua;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
  const ParseResult r = parseSipMessage(bytes);
  if (r.badRequest && canAnswer(*r.badRequest)) (void)makeResponse(*r.badRequest, 400, QStringLiteral("t")).serialize();
  if (!r.message) return 0;
  const SipMessage &m = *r.message;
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
