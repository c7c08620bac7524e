#pragma once
// The phone-link dialer wired to the line engine: it follows the SIP status, takes the links the
// host hands on, and dials on the first registered line without a caller-ID prefix.

#include "core/links/phone_link_dialer.h"
#include "core/sip/sip_service.h"
#include "platform/channel/binary_messenger.h"

#include <QObject>

#include <functional>

namespace tavu {

class PhoneLinkService final : public QObject {
  Q_OBJECT
 public:
  // Installs the links handler and asks the host for its waiting links at once; lives as long
  // as the run (one per run: the root screen keeps it from the first session on).
  PhoneLinkService(SipService &sip, channel::BinaryMessenger *messenger, std::function<void()> showWindow,
                   std::shared_ptr<Clock> clock, QObject *parent = nullptr);

  bool hasPendingLink() const { return dialer_.hasPendingLink(); }

 private:
  PhoneLinkDialer dialer_;
};

}  // namespace tavu
