#include "core/sip/user_agent_factory.h"

#include "core/sip/sip_service.h"

namespace tavu {

sipua::UserAgentFactory defaultUserAgentFactory() {
  return []() -> std::unique_ptr<sipua::UserAgent> {
    qCWarning(lcSip) << "no SIP user agent is built into this program";
    return nullptr;
  };
}

}  // namespace tavu
