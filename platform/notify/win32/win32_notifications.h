#pragma once
// Notifications on Windows: balloons of the notification area behind the common interface. A
// balloon has no buttons, so the actions asked for are not shown; its click is clicked(id).

#include "platform/notify/notifications.h"
#include "platform/notify/win32/balloon_notifier.h"

#include <memory>

namespace tavu::platform {

class Win32Notifications final : public Notifications {
  Q_OBJECT
 public:
  explicit Win32Notifications(const QString &appName, QObject *parent = nullptr);
  ~Win32Notifications() override;

  NotificationId show(const QString &title, const QString &body, const QList<NotificationAction> &actions) override;

 private:
  std::unique_ptr<win32::BalloonNotifier> balloons_;
  NotificationId nextId_ = 1;
};

}  // namespace tavu::platform
