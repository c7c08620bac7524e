#pragma once
// One phone line of the signed-in user; a line with SIP credentials is registrable.

#include "core/api/caller_id.h"
#include "core/api/json.h"
#include "core/sip/sip_account.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace tavu {

struct PhoneLine {
  std::int64_t id = 0;
  QString extension;
  QString number;  // empty when absent
  QString label;   // empty when absent
  QList<CallerId> callerIds;
  std::optional<SipAccount> sip;

  // The number when there is one, else the extension.
  QString shown() const { return number.isEmpty() ? extension : number; }

  static PhoneLine fromJson(const Json &json);

  bool operator==(const PhoneLine &) const = default;
};

}  // namespace tavu
