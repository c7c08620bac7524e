// The process-wide notifications: the system's service, once the entry has set it up.
#include "platform/notify/notifications.h"

#ifdef Q_OS_WIN
#include "platform/notify/win32/win32_notifications.h"
#else
#include "platform/notify/dbus_notifications.h"
#endif

#include <QCoreApplication>
#include <QPointer>

namespace tavu::platform {
namespace {

// Shows nothing: every notification is closed on the next turn of the event loop.
class NoNotifications final : public Notifications {
 public:
  NotificationId show(const QString &, const QString &, const QList<NotificationAction> &) override {
    const NotificationId id = next_++;
    QMetaObject::invokeMethod(this, [this, id] { emit closed(id); }, Qt::QueuedConnection);
    return id;
  }

 private:
  NotificationId next_ = 1;
};

// Owned by the application object, so it goes (and leaves the bus) before the application does.
QPointer<Notifications> &current() {
  static QPointer<Notifications> notifications;
  return notifications;
}

void replace(Notifications *notifications) {
  delete current().data();
  notifications->setParent(QCoreApplication::instance());
  current() = notifications;
}

}  // namespace

void setUpDesktopNotifications(const QString &appName) {
#ifdef Q_OS_WIN
  replace(new Win32Notifications(appName));
#else
  replace(new DbusNotifications(appName));
#endif
}

Notifications &desktopNotifications() {
  if (!current()) replace(new NoNotifications);
  return *current();
}

}  // namespace tavu::platform
