/*
 * Keeps at most one pending link and tries it on every arrival and every status change. The link
 * is dropped once the wait limit has passed or once it has been used.
 */
#include "core/links/phone_link_dialer.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcLinks)

namespace tavu {

void PhoneLinkDialer::linkArrived(const QString &number) {
  pendingLink_ = PendingLink{number, clock_->elapsed()};
  dial();
}

void PhoneLinkDialer::dial() {
  if (!pendingLink_) return;
  // The comparison is strict, so a link exactly kMaxWait old still dials.
  if (clock_->elapsed() - pendingLink_->arrived > kMaxWait) {
    qCInfo(lcLinks) << "no line registered within" << kMaxWait.count() << "s; the phone link is dropped";
    pendingLink_.reset();
    return;
  }
  if (!calls_.canCall()) return;
  const QString number = pendingLink_->number;
  pendingLink_.reset();
  if (!calls_.hasCurrentCall()) {
    qCInfo(lcLinks) << "dialling the phone link";
    calls_.call(number);
  } else {
    qCInfo(lcLinks) << "a call is in progress; the phone link is dropped";
    calls_.showWindow();
  }
}

}  // namespace tavu
