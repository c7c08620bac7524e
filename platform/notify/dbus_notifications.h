#pragma once
// Notifications through the freedesktop notification service on D-Bus
// (org.freedesktop.Notifications). Every call is asynchronous. Buttons are sent only when the
// server lists the "actions" capability, together with the "default" action for a click on the
// notification; a body is always escaped as markup, since servers read it as markup also when
// they do not list "body-markup". Signals count
// only when they come from the unique name that owns org.freedesktop.Notifications at that moment
// and name an id that this object's own Notify got back from that owner: another program on the
// bus can neither fake a click nor end one of ours.

#include "platform/notify/notifications.h"

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QHash>
#include <QStringList>

#include <optional>

class QDBusMessage;

namespace tavu::platform {

class DbusNotifications final : public Notifications {
  Q_OBJECT
 public:
  explicit DbusNotifications(QString appName, QDBusConnection bus = QDBusConnection::sessionBus(),
                             QObject *parent = nullptr);

  NotificationId show(const QString &title, const QString &body, const QList<NotificationAction> &actions) override;

  // The unique bus name whose signals count; empty while no server owns the name.
  QString serverOwner() const { return owner_; }

 private slots:
  void onActionInvoked(const QDBusMessage &message);
  void onNotificationClosed(const QDBusMessage &message);

 private:
  struct Request {
    NotificationId id;
    QString title;
    QString body;
    QList<NotificationAction> actions;
  };

  void setOwner(const QString &owner);
  void askCapabilities();
  void send(const Request &request);
  void fail(NotificationId id);
  // Our id for a signal's server id, when the signal comes from the current owner.
  std::optional<NotificationId> ours(const QDBusMessage &message) const;

  QString appName_;
  QDBusConnection bus_;
  QDBusServiceWatcher watcher_;
  QString owner_;
  bool ownerChangeSeen_ = false;  // a later answer of GetNameOwner is older than what we know
  quint64 generation_ = 0;        // bumped with every owner change; older answers are dropped
  std::optional<QStringList> capabilities_;
  bool askingCapabilities_ = false;
  QList<Request> waiting_;  // shown before the capabilities were known
  QHash<uint, NotificationId> byServerId_;       // the current owner's ids of ours
  QHash<NotificationId, QStringList> keys_;        // the action keys each one was sent with
  NotificationId nextId_ = 1;
};

// `body` with &, < and > written as entities, for a server that reads the body as markup.
QString escapeNotificationMarkup(const QString &body);

}  // namespace tavu::platform
