/*
 * Reads the benchmark's fields through sofia-sip: msg_make parses the bytes into a message,
 * sip_object exposes its parsed headers, and the message is destroyed on every path after the
 * first check.
 */
#include "platform/sipua/bench/reference_parser.h"

#include <sofia-sip/msg.h>
#include <sofia-sip/sip.h>
#include <sofia-sip/sip_header.h>
#include <sofia-sip/sip_protos.h>

#include <cstring>

namespace tavu::sipua::bench {

bool referenceParserAvailable() { return true; }

long long referenceRead(const QByteArray &message) {
  msg_t *msg = msg_make(sip_default_mclass(), 0, message.constData(), message.size());
  if (!msg) return -1;
  long long sum = -1;
  const sip_t *sip = sip_object(msg);
  // If any of these five headers is missing, sum stays -1, the agreed failure value.
  if (sip && sip->sip_from && sip->sip_call_id && sip->sip_cseq && sip->sip_via && sip->sip_content_length) {
    const char *tag = sip->sip_from->a_tag;
    const char *branch = sip->sip_via->v_branch;
    // A missing From tag or Via branch adds zero instead of failing the read.
    sum = static_cast<long long>(sip->sip_cseq->cs_seq) + static_cast<long long>(sip->sip_content_length->l_length) +
          static_cast<long long>(std::strlen(sip->sip_call_id->i_id)) + (tag ? static_cast<long long>(std::strlen(tag)) : 0) +
          (branch ? static_cast<long long>(std::strlen(branch)) : 0);
  }
  msg_destroy(msg);
  return sum;
}

}  // namespace tavu::sipua::bench
