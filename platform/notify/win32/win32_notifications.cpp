#include "platform/notify/win32/win32_notifications.h"

namespace tavu::platform {
namespace {

constexpr int kAppIconResource = 101;  // the program's icon (host/win32/resources.rc.in)

}  // namespace

Win32Notifications::Win32Notifications(const QString &appName, QObject *parent) : Notifications(parent) {
  HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kAppIconResource));
  // The shell calls back from inside the event loop's message dispatch; the signals go out on a
  // later turn, as every other back end's do.
  win32::BalloonNotifier::Events events;
  events.clicked = [this](win32::BalloonNotifier::Id id) {
    QMetaObject::invokeMethod(this, [this, id] { emit clicked(id); }, Qt::QueuedConnection);
  };
  events.closed = [this](win32::BalloonNotifier::Id id) {
    QMetaObject::invokeMethod(this, [this, id] { emit closed(id); }, Qt::QueuedConnection);
  };
  balloons_ = std::make_unique<win32::BalloonNotifier>(appName.toStdWString(), icon, std::move(events));
}

Win32Notifications::~Win32Notifications() = default;

NotificationId Win32Notifications::show(const QString &title, const QString &body, const QList<NotificationAction> &) {
  const NotificationId id = nextId_++;
  if (!balloons_->show(id, title.toStdWString(), body.toStdWString()))
    QMetaObject::invokeMethod(this, [this, id] { emit closed(id); }, Qt::QueuedConnection);
  return id;
}

}  // namespace tavu::platform

#include "moc_win32_notifications.cpp"
