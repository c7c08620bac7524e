#pragma once
// Desktop notifications: a title, a plain-text body and action buttons, told apart by our own id.
// A click on the notification itself is clicked(id); a button is actionInvoked(id, its key); a
// notification that went away (closed by the user, timed out, replaced, or never shown because the
// system refused it) is closed(id). Every signal names an id that show() returned, and none comes
// after closed(id). Everything runs on the UI event loop; nothing here blocks or throws.

#include <QList>
#include <QObject>
#include <QString>

namespace tavu::platform {

using NotificationId = quint64;  // ours, from 1 on; never reused in a run

struct NotificationAction {
  QString key;    // what actionInvoked reports
  QString label;  // the button's text, as shown
};

class Notifications : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  ~Notifications() override = default;

  // Asks the system to show a notification; returns at once. The body is plain text (markup
  // characters show as themselves). Buttons the system cannot show are left out.
  virtual NotificationId show(const QString &title, const QString &body,
                              const QList<NotificationAction> &actions = {}) = 0;

 signals:
  void clicked(tavu::platform::NotificationId id);
  void actionInvoked(tavu::platform::NotificationId id, const QString &actionKey);
  void closed(tavu::platform::NotificationId id);
};

// The notifications of the run under the application's name: made once at start, before the
// window shows. Until then (and in tests that make none) it is one that shows nothing and
// reports each notification closed.
void setUpDesktopNotifications(const QString &appName);
Notifications &desktopNotifications();

}  // namespace tavu::platform
