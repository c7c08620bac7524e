#pragma once
// Windows data-protection API in the current user's scope: no extra entropy, never a prompt.

#include "platform/protect/data_protector.h"

namespace tavu::platform {

class DpapiProtector final : public DataProtector {
 public:
  Bytes protect(const Bytes &plain) const override;
  Bytes unprotect(const Bytes &sealed) const override;
};

}  // namespace tavu::platform
