#include "core/links/phone_link_dialer.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcLinks)

namespace tavu {

void PhoneLinkDialer::linkArrived(const QString &number) {
  pending_ = PendingLink{number, clock_()};
  dial();
}

void PhoneLinkDialer::dial() {
  if (!pending_) return;
  if (clock_() - pending_->arrived > kMaxWait) {
    qCInfo(lcLinks) << "no line registered within" << kMaxWait.count() << "s; the phone link is dropped";
    pending_.reset();
    return;
  }
  if (!calls_.canCall()) return;
  const QString number = pending_->number;
  pending_.reset();
  if (!calls_.hasCurrentCall()) {
    qCInfo(lcLinks) << "dialling the phone link";
    calls_.call(number);
  } else {
    qCInfo(lcLinks) << "a call is in progress; the phone link is dropped";
    calls_.showWindow();
  }
}

}  // namespace tavu
