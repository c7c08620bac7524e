/*
 * Adapts SipService to PhoneLinkDialer's callbacks and feeds the dialer both status changes and
 * the links coming from the host.
 */
#include "core/links/phone_link_service.h"

#include "core/links/phone_links.h"
#include "platform/async/detach_task.h"

#include <QLoggingCategory>
#include <QPointer>

Q_DECLARE_LOGGING_CATEGORY(lcLinks)

namespace tavu {

PhoneLinkService::PhoneLinkService(SipService &sip, channel::BinaryMessenger *messenger,
                                   std::function<void()> showWindow, std::shared_ptr<Clock> clock, QObject *parent)
    : QObject(parent),
      dialer_(PhoneLinkDialer::Calls{[&sip] { return sip.canCall(); }, [&sip] { return !sip.currentCalls().isEmpty(); },
                                     [&sip](const QString &number) { sip.call(number); }, std::move(showWindow)},
              std::move(clock)) {
  QObject::connect(&sip, &SipService::statusChanged, this, [this] { dialer_.sipStatusChanged(); });
  // The listen task runs detached under this object and logs any failure. Its callback holds a
  // QPointer, so a link that arrives after destruction is ignored.
  detachTask(lcLinks, "taking the host's links failed", this, [messenger](PhoneLinkService &service) {
    return PhoneLinks::listen(messenger, [owner = QPointer<PhoneLinkService>(&service)](const QString &number) {
      if (owner) owner->dialer_.linkArrived(number);
    });
  });
}

}  // namespace tavu

#include "moc_phone_link_service.cpp"
