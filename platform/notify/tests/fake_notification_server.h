#pragma once
// A notification server on its own bus connection that the test scripts: its capabilities, the
// ids it hands out, what it was sent, and the signals it sends (from whichever name it has).

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

namespace tavu::testing {

class FakeNotificationServer : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

 public:
  struct Sent {
    QString appName;
    QString summary;
    QString body;
    QStringList actions;
  };

  FakeNotificationServer(QDBusConnection bus, QStringList capabilities, uint firstId = 1)
      : bus_(std::move(bus)), capabilities_(std::move(capabilities)), nextId_(firstId) {
    bus_.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this, QDBusConnection::ExportScriptableSlots);
  }

  // Takes the well-known name (or any other); false when the bus refused.
  bool own(const QString &name = QStringLiteral("org.freedesktop.Notifications")) {
    return bus_.registerService(name);
  }
  void release(const QString &name = QStringLiteral("org.freedesktop.Notifications")) {
    bus_.unregisterService(name);
  }
  QString uniqueName() const { return bus_.baseService(); }

  void sendActionInvoked(uint id, const QString &key) { signal(QStringLiteral("ActionInvoked"), {id, key}); }
  void sendClosed(uint id, uint reason = 2) { signal(QStringLiteral("NotificationClosed"), {id, reason}); }

  // Every signal sent before has reached the bus and gone on to its receivers: the bus answers
  // a call only after it dealt with what came before it on the same connection.
  void flush() const {
    bus_.call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                             QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")));
  }

  QList<Sent> sent;
  uint lastId() const { return nextId_ - 1; }

 public slots:
  Q_SCRIPTABLE QStringList GetCapabilities() { return capabilities_; }
  Q_SCRIPTABLE uint Notify(const QString &appName, uint, const QString &, const QString &summary, const QString &body,
                           const QStringList &actions, const QVariantMap &, int) {
    sent.append({appName, summary, body, actions});
    return nextId_++;
  }

 private:
  void signal(const QString &name, const QList<QVariant> &args) {
    QDBusMessage message = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                                      QStringLiteral("org.freedesktop.Notifications"), name);
    message.setArguments(args);
    bus_.send(message);
  }

  QDBusConnection bus_;
  QStringList capabilities_;
  uint nextId_;
};

}  // namespace tavu::testing
