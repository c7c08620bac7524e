/*
 * Shows desktop notifications through the D-Bus notification service while tracking which unique
 * bus name currently owns that service. The constructor subscribes to the service's signals from
 * any sender and learns the owner both from a name watcher and from an initial GetNameOwner query.
 * show() queues requests until GetCapabilities has answered, then send() issues Notify and records
 * the server's id and the action keys sent. Each asynchronous answer carries the generation it was
 * started under, and setOwner() bumps it, closes every known notification and asks again for
 * capabilities, so answers meant for a previous owner are dropped. Incoming signals pass through
 * ours(), which accepts only the current owner and ids this object got back.
 */
#include "platform/notify/dbus_notifications.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QLoggingCategory>
#include <QVariantMap>

Q_LOGGING_CATEGORY(lcNotify, "tavu.notify")

namespace tavu::platform {
namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kDefaultAction = QStringLiteral("default");

QDBusMessage serverCall(const QString &method) {
  return QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
}

}  // namespace

// Escapes in a single pass, so the & of an entity it writes is never escaped again: "<b>" becomes
// "&lt;b&gt;". Quotes pass through unchanged.
QString escapeNotificationMarkup(const QString &body) {
  QString escaped;
  escaped.reserve(body.size());
  for (const QChar c : body) {
    if (c == QLatin1Char('&')) escaped += QLatin1String("&amp;");
    else if (c == QLatin1Char('<')) escaped += QLatin1String("&lt;");
    else if (c == QLatin1Char('>')) escaped += QLatin1String("&gt;");
    else escaped += c;
  }
  return escaped;
}

DbusNotifications::DbusNotifications(QString appName, QDBusConnection bus, QObject *parent)
    : Notifications(parent),
      appName_(std::move(appName)),
      bus_(std::move(bus)),
      watcher_(kService, bus_, QDBusServiceWatcher::WatchForOwnerChange) {
  if (!bus_.isConnected()) {
    qCWarning(lcNotify) << "no session bus; notifications are not shown";
    return;
  }
  // Any sender: whether a signal counts is decided per message against the owner we know.
  bus_.connect(QString(), kPath, kInterface, QStringLiteral("ActionInvoked"), this,
               SLOT(onActionInvoked(QDBusMessage)));
  bus_.connect(QString(), kPath, kInterface, QStringLiteral("NotificationClosed"), this,
               SLOT(onNotificationClosed(QDBusMessage)));
  // newOwner is empty when the service loses its owner, which leaves owner_ empty so that no
  // signal counts.
  QObject::connect(&watcher_, &QDBusServiceWatcher::serviceOwnerChanged, this,
                   [this](const QString &, const QString &, const QString &newOwner) {
                     ownerChangeSeen_ = true;
                     setOwner(newOwner);
                   });

  const QDBusMessage ask = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetNameOwner")) << kService;
  // The reply is an error while nothing owns the service; the owner then stays empty until the
  // watcher reports one.
  auto *watch = new QDBusPendingCallWatcher(bus_.asyncCall(ask), this);
  QObject::connect(watch, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *call) {
    call->deleteLater();
    const QDBusPendingReply<QString> reply = *call;
    if (ownerChangeSeen_ || reply.isError()) return;  // no owner yet, or a newer change is known
    setOwner(reply.value());
  });
}

void DbusNotifications::setOwner(const QString &owner) {
  if (owner == owner_) return;
  owner_ = owner;
  // Any GetCapabilities or Notify answer still in flight now carries an older generation and is
  // dropped or failed when it arrives.
  ++generation_;
  capabilities_.reset();
  askingCapabilities_ = false;
  // The ids of the old owner mean nothing to the new one: those notifications are gone.
  const QList<NotificationId> gone = byServerId_.values();
  byServerId_.clear();
  keys_.clear();
  // Requests queued under the old owner are asked of the new one; askingCapabilities_ was cleared
  // just above so that this call is not skipped.
  if (!waiting_.isEmpty()) askCapabilities();
  for (const NotificationId id : gone) emit closed(id);
}

NotificationId DbusNotifications::show(const QString &title, const QString &body,
                                       const QList<NotificationAction> &actions) {
  const NotificationId id = nextId_++;
  if (!bus_.isConnected()) {
    // Queued so that the caller receives the id and can connect before closed(id) arrives.
    QMetaObject::invokeMethod(this, [this, id] { fail(id); }, Qt::QueuedConnection);
    return id;
  }
  Request request{id, title, body, actions};
  if (capabilities_) {
    send(request);
  } else {
    waiting_.append(std::move(request));
    askCapabilities();
  }
  return id;
}

void DbusNotifications::askCapabilities() {
  // At most one GetCapabilities is in flight per owner; later show() calls only join waiting_.
  if (askingCapabilities_) return;
  askingCapabilities_ = true;
  const quint64 generation = generation_;
  auto *watch = new QDBusPendingCallWatcher(bus_.asyncCall(serverCall(QStringLiteral("GetCapabilities"))), this);
  QObject::connect(watch, &QDBusPendingCallWatcher::finished, this, [this, generation](QDBusPendingCallWatcher *call) {
    call->deleteLater();
    if (generation != generation_) return;  // asked of an owner that has gone; asked again since
    askingCapabilities_ = false;
    const QDBusPendingReply<QStringList> reply = *call;
    // The queue is taken before fail() emits closed, so a show() made from a slot lands in a fresh
    // queue and starts a new question, because askingCapabilities_ is already false.
    const QList<Request> waiting = std::exchange(waiting_, {});
    if (reply.isError()) {
      qCWarning(lcNotify) << "no notification server:" << reply.error().message();
      for (const Request &request : waiting) fail(request.id);
      return;
    }
    capabilities_ = reply.value();
    for (const Request &request : waiting) send(request);
  });
}

void DbusNotifications::send(const Request &request) {
  QStringList actions;
  QStringList keys;
  // Without the actions capability the keys list stays empty, so every later ActionInvoked for
  // this notification is ignored.
  if (capabilities_->contains(QStringLiteral("actions"))) {
    // Actions go as key and label pairs, the default action with an empty label; with one button
    // the list is default, empty, call-back, Call back.
    actions << kDefaultAction << QString();
    keys << kDefaultAction;
    for (const NotificationAction &action : request.actions) {
      actions << action.key << action.label;
      keys << action.key;
    }
  }
  // Always escaped: servers read the body as markup also without listing "body-markup" (dunst
  // does), and a plain body there would let a caller's name or a message format the notification.
  QDBusMessage notify = serverCall(QStringLiteral("Notify"));
  // Arguments in the order Notify takes them: a replaces id of 0 asks for a new notification,
  // there is no icon and no hints, and -1 leaves the timeout to the server.
  notify << appName_ << uint(0) << QString() << request.title << escapeNotificationMarkup(request.body) << actions
         << QVariantMap() << int(-1);

  const quint64 generation = generation_;
  const NotificationId id = request.id;
  auto *watch = new QDBusPendingCallWatcher(bus_.asyncCall(notify), this);
  QObject::connect(watch, &QDBusPendingCallWatcher::finished, this,
                   [this, generation, id, keys](QDBusPendingCallWatcher *call) {
                     call->deleteLater();
                     const QDBusPendingReply<uint> reply = *call;
                     if (reply.isError()) {
                       qCWarning(lcNotify) << "notification refused:" << reply.error().message();
                       fail(id);
                     } else if (generation != generation_ || reply.reply().service() != owner_) {
                       fail(id);  // the server that took it is no longer the one we listen to
                     } else {
                       byServerId_.insert(reply.value(), id);
                       keys_.insert(id, keys);
                     }
                   });
}

void DbusNotifications::fail(NotificationId id) { emit closed(id); }

std::optional<NotificationId> DbusNotifications::ours(const QDBusMessage &message) const {
  if (owner_.isEmpty() || message.service() != owner_) return std::nullopt;
  const QList<QVariant> args = message.arguments();
  // The first argument must be the server's uint id; anything else, including a missing argument,
  // is not ours.
  if (args.isEmpty() || args.first().metaType() != QMetaType::fromType<uint>()) return std::nullopt;
  const auto found = byServerId_.constFind(args.first().toUInt());
  if (found == byServerId_.constEnd()) return std::nullopt;
  return *found;
}

void DbusNotifications::onActionInvoked(const QDBusMessage &message) {
  const std::optional<NotificationId> id = ours(message);
  const QList<QVariant> args = message.arguments();
  if (!id || args.size() < 2 || args.at(1).metaType() != QMetaType::fromType<QString>()) return;
  const QString key = args.at(1).toString();
  // A key never sent with this notification is dropped, as is any key when actions were
  // unsupported.
  if (!keys_.value(*id).contains(key)) return;
  // An action leaves the notification known; only NotificationClosed or an owner change removes
  // it.
  if (key == kDefaultAction) emit clicked(*id);
  else emit actionInvoked(*id, key);
}

void DbusNotifications::onNotificationClosed(const QDBusMessage &message) {
  const std::optional<NotificationId> id = ours(message);
  if (!id) return;
  byServerId_.remove(message.arguments().first().toUInt());
  keys_.remove(*id);
  emit closed(*id);
}

}  // namespace tavu::platform

#include "moc_dbus_notifications.cpp"
