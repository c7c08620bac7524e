#include "core/links/phone_link_service.h"

#include "core/links/phone_links.h"

#include <QLoggingCategory>
#include <QPointer>

#include <exception>

Q_DECLARE_LOGGING_CATEGORY(lcLinks)

namespace tavu {
namespace {

QCoro::Task<> listenDetached(channel::BinaryMessenger *messenger, QPointer<PhoneLinkService> owner,
                             std::function<void(const QString &)> onNumber) {
  // Built outside the awaited expression: a temporary that lives across a suspension point is
  // not destroyed reliably by every compiler.
  std::function<void(const QString &)> forward = [owner, onNumber](const QString &number) {
    if (owner) onNumber(number);
  };
  try {
    co_await PhoneLinks::listen(messenger, forward);
  } catch (const std::exception &e) {
    qCWarning(lcLinks) << "taking the host's links failed:" << e.what();
  }
}

}  // namespace

PhoneLinkService::PhoneLinkService(SipService &sip, channel::BinaryMessenger *messenger,
                                   std::function<void()> showWindow, PhoneLinkDialer::Clock clock, QObject *parent)
    : QObject(parent),
      dialer_(PhoneLinkDialer::Calls{[&sip] { return sip.canCall(); }, [&sip] { return !sip.currentCalls().isEmpty(); },
                                     [&sip](const QString &number) { sip.call(number); }, std::move(showWindow)},
              std::move(clock)) {
  QObject::connect(&sip, &SipService::statusChanged, this, [this] { dialer_.sipStatusChanged(); });
  listenDetached(messenger, this, [this](const QString &number) { dialer_.linkArrived(number); });
}

}  // namespace tavu
