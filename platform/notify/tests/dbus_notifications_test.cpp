// The D-Bus back end on a private bus: what it sends for the server's capabilities, which signals
// count (only the name's current owner, only our ids), an owner that changes, no server at all;
// and the real dunst on a private X display, whose action and click reach our signals.
#include "platform/notify/dbus_notifications.h"
#include "tests/suites/test_suite.h"

#include "fake_notification_server.h"
#include "private_bus.h"

#include <QDBusMessage>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace tavu::platform {

using testing::FakeNotificationServer;
using testing::PrivateBus;

namespace {

// Every capability that send() looks at, so buttons are sent and markup is listed.
const QStringList kAllCapabilities{QStringLiteral("actions"), QStringLiteral("body"), QStringLiteral("body-markup")};
const QList<NotificationAction> kCallBack{{QStringLiteral("call-back"), QStringLiteral("Call back")}};

// Records the three Notifications signals from the moment it is made, so it must be created before
// the show() calls whose signals it should see.
struct Spies {
  explicit Spies(DbusNotifications &n)
      : clicked(&n, &Notifications::clicked), action(&n, &Notifications::actionInvoked), closed(&n, &Notifications::closed) {}
  QSignalSpy clicked;
  QSignalSpy action;
  QSignalSpy closed;

  // Searches every recorded closed signal, since other notifications may close in between.
  bool closedIncludes(NotificationId id) const {
    for (const auto &args : closed)
      if (args.first().value<NotificationId>() == id) return true;
    return false;
  }
};

}  // namespace

class DbusNotificationsTest : public QObject {
  Q_OBJECT

  std::unique_ptr<PrivateBus> bus;

  // Each object gets its own connection named app on the private bus. When an owner is given, it
  // waits until the object has learned that owner, so later show() calls go to that server.
  std::unique_ptr<DbusNotifications> notifications(const QString &owner = {}) {
    auto n = std::make_unique<DbusNotifications>(QStringLiteral("Tavu"), bus->connect(QStringLiteral("app")));
    // QTRY_COMPARE returns from the enclosing function on failure, which compiles only in a void
    // function, so it runs inside a lambda that is called at once.
    if (!owner.isEmpty()) [&] { QTRY_COMPARE(n->serverOwner(), owner); }();
    return n;
  }

 private slots:
  // A fresh private bus for each test function, so names owned in one test never carry over into
  // the next.
  void init() { bus = std::make_unique<PrivateBus>(); }
  void cleanup() { bus.reset(); }

  void sendsWhatTheServerCanShow_data() {
    QTest::addColumn<QStringList>("capabilities");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QString>("body");
    // The body the server must receive whatever it lists: each markup character written as its
    // entity.
    const QString escaped = QStringLiteral("&lt;b&gt;Reza&lt;/b&gt; &amp; Co · 1003");
    const QStringList withActions{QStringLiteral("default"), QString(), QStringLiteral("call-back"), QStringLiteral("Call back")};
    QTest::newRow("actions and markup") << kAllCapabilities << withActions
                                        << escaped;
    // Escaped also where the server does not list markup: servers read it as markup all the same.
    QTest::newRow("actions, no markup listed") << QStringList{QStringLiteral("actions"), QStringLiteral("body")} << withActions
                                               << escaped;
    QTest::newRow("no actions, markup") << QStringList{QStringLiteral("body-markup")} << QStringList()
                                        << escaped;
    // Without actions no keys are sent at all, not even default, so the list is empty.
    QTest::newRow("nothing") << QStringList() << QStringList() << escaped;
  }
  void sendsWhatTheServerCanShow() {
    QFETCH(QStringList, capabilities);
    FakeNotificationServer server(bus->connect(QStringLiteral("server")), capabilities);
    QVERIFY(server.own());
    // Because the test waits for the owner first, show() finds no capabilities yet and goes
    // through the GetCapabilities round before Notify.
    auto n = notifications(server.uniqueName());
    n->show(QStringLiteral("Missed call <i>"), QStringLiteral("<b>Reza</b> & Co · 1003"), kCallBack);
    QTRY_COMPARE(server.sent.size(), 1);
    QCOMPARE(server.sent[0].appName, QStringLiteral("Tavu"));
    QCOMPARE(server.sent[0].summary, QStringLiteral("Missed call <i>"));  // the title is never markup
    QTEST(server.sent[0].actions, "actions");
    QTEST(server.sent[0].body, "body");
  }

  // A signal counts only from the name's owner and for an id that owner gave us, and only with a
  // key we sent.
  void signalsCountOnlyFromTheOwnerForOurIds_data() {
    QTest::addColumn<bool>("fromOwner");
    QTest::addColumn<bool>("ourId");
    QTest::addColumn<QString>("signal");  // an action key, or "closed"
    QTest::addColumn<int>("clicked");
    QTest::addColumn<int>("actions");
    QTest::addColumn<bool>("closed");
    QTest::newRow("owner, ours, button") << true << true << "call-back" << 0 << 1 << false;
    QTest::newRow("owner, ours, click") << true << true << "default" << 1 << 0 << false;
    QTest::newRow("owner, ours, closed") << true << true << "closed" << 0 << 0 << true;
    QTest::newRow("owner, ours, key never sent") << true << true << "erase-disk" << 0 << 0 << false;
    QTest::newRow("owner, not ours, button") << true << false << "call-back" << 0 << 0 << false;
    QTest::newRow("owner, not ours, closed") << true << false << "closed" << 0 << 0 << false;
    QTest::newRow("stranger, ours, button") << false << true << "call-back" << 0 << 0 << false;
    QTest::newRow("stranger, ours, click") << false << true << "default" << 0 << 0 << false;
    QTest::newRow("stranger, ours, closed") << false << true << "closed" << 0 << 0 << false;
  }
  // The tested notification is paired with a sentinel from the same owner; once the sentinel's
  // closed has been seen, the tested signal has been handled, so expected counts of zero are not
  // just early readings.
  void signalsCountOnlyFromTheOwnerForOurIds() {
    QFETCH(bool, fromOwner);
    QFETCH(bool, ourId);
    QFETCH(QString, signal);
    // The tested and sentinel ids 40 and 41 below assume that this server answers the two Notify
    // calls with them, in order.
    FakeNotificationServer server(bus->connect(QStringLiteral("server")), kAllCapabilities, 40);
    FakeNotificationServer stranger(bus->connect(QStringLiteral("stranger")), kAllCapabilities);
    QVERIFY(server.own());
    // The stranger owns a different name, so it is on the bus and can emit on the notification
    // path without owning the service.
    QVERIFY(stranger.own(QStringLiteral("org.example.Stranger")));
    auto n = notifications(server.uniqueName());
    Spies spies(*n);

    const NotificationId tested = n->show(QStringLiteral("Missed call"), QStringLiteral("1003"), kCallBack);
    const NotificationId sentinel = n->show(QStringLiteral("Missed call"), QStringLiteral("1004"), kCallBack);
    QTRY_COMPARE(server.sent.size(), 2);
    const uint testedServerId = 40;
    const uint sentinelServerId = 41;

    FakeNotificationServer &from = fromOwner ? server : stranger;
    // 77 is an id that the server never handed out.
    const uint id = ourId ? testedServerId : 77;
    if (signal == QLatin1String("closed")) from.sendClosed(id);
    else from.sendActionInvoked(id, signal);
    // Pushes the tested signal onto the bus before the sentinel is sent, so that it arrives first.
    from.flush();
    server.sendClosed(sentinelServerId);  // reaches us after the tested signal
    QTRY_VERIFY(spies.closedIncludes(sentinel));

    QTEST(int(spies.clicked.size()), "clicked");
    QTEST(int(spies.action.size()), "actions");
    QTEST(spies.closedIncludes(tested), "closed");
    for (const auto &args : spies.clicked) QCOMPARE(args.first().value<NotificationId>(), tested);
    for (const auto &args : spies.action) {
      QCOMPARE(args.at(0).value<NotificationId>(), tested);
      QCOMPARE(args.at(1).toString(), signal);
    }
  }

  // When another server takes the name, the old one's notifications are gone and its signals no
  // longer count; the new one is asked for its capabilities and its signals do.
  void aNewOwnerTakesOver() {
    // Both servers answer with id 5, so the old owner's late signal and the new owner's close use
    // the same server id and only the sender tells them apart.
    FakeNotificationServer first(bus->connect(QStringLiteral("first")), kAllCapabilities, 5);
    FakeNotificationServer second(bus->connect(QStringLiteral("second")), {QStringLiteral("body")}, 5);
    QVERIFY(first.own());
    auto n = notifications(first.uniqueName());
    Spies spies(*n);
    const NotificationId old = n->show(QStringLiteral("Missed call"), QStringLiteral("1003"), kCallBack);
    QTRY_COMPARE(first.sent.size(), 1);

    // Releasing first and owning with second makes an owner change the watcher reports;
    // serverOwner() shows when it has been applied.
    first.release();
    QVERIFY(second.own());
    QTRY_COMPARE(n->serverOwner(), second.uniqueName());
    QTRY_VERIFY(spies.closedIncludes(old));
    // Exactly one close, for the old notification, which the owner change ended rather than any
    // signal.
    QCOMPARE(spies.closed.size(), 1);

    // Sent by the former owner for an id it once gave out; it must not turn into an action for any
    // notification.
    first.sendActionInvoked(5, QStringLiteral("call-back"));
    const NotificationId fresh = n->show(QStringLiteral("Missed call"), QStringLiteral("1004"), kCallBack);
    QTRY_COMPARE(second.sent.size(), 1);
    // The second server does not list actions, so none are sent even though the call passed a
    // button.
    QCOMPARE(second.sent[0].actions, QStringList());  // this server shows no buttons
    second.sendClosed(5);
    QTRY_VERIFY(spies.closedIncludes(fresh));
    QCOMPARE(spies.action.size(), 0);
  }

  // Nothing owns the service on this bus, so GetCapabilities fails and the queued request is
  // reported closed, never clicked.
  void noServerClosesTheNotification() {
    auto n = notifications();
    Spies spies(*n);
    const NotificationId id = n->show(QStringLiteral("Missed call"), QStringLiteral("1003"), kCallBack);
    QTRY_VERIFY(spies.closedIncludes(id));
    QCOMPARE(spies.clicked.size(), 0);
  }

  // dunst: "Call back" chosen from its action menu and a click on the notification, each reaching
  // our signals for the right notification.
  void realServerReportsItsActionAndClick() {
    // Skipped where the real daemon or an X display is missing.
    if (qEnvironmentVariableIsEmpty("DISPLAY") || QStandardPaths::findExecutable(QStringLiteral("dunst")).isEmpty())
      QSKIP("needs dunst and an X display");
    QTemporaryDir dir;
    const QString menu = dir.filePath(QStringLiteral("menu.txt"));
    const QString picker = dir.filePath(QStringLiteral("pick.sh"));
    {
      QFile script(picker);
      QVERIFY(script.open(QIODevice::WriteOnly));
      // The picker saves the menu it receives on stdin and prints the first line containing Call
      // back, which selects that entry.
      script.write(QStringLiteral("#!/bin/sh\ncat > '%1'\ngrep -m1 'Call back' '%1'\n").arg(menu).toUtf8());
      script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
      QFile config(dir.filePath(QStringLiteral("dunstrc")));
      QVERIFY(config.open(QIODevice::WriteOnly));
      // A config whose only setting makes the daemon use the picker script for its menu.
      config.write(QStringLiteral("[global]\n    dmenu = %1\n").arg(picker).toUtf8());
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The daemon joins the private bus instead of the session bus.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus->address());
    QProcess dunst;
    dunst.setProcessEnvironment(env);
    dunst.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    dunst.start(QStringLiteral("dunst"), {QStringLiteral("-config"), dir.filePath(QStringLiteral("dunstrc"))});
    QVERIFY(dunst.waitForStarted());
    // Runs the control tool against the same bus; any failure reads as the string failed, which
    // the checks compare against.
    const auto dunstctl = [&env](const QStringList &args) {
      QProcess ctl;
      ctl.setProcessEnvironment(env);
      ctl.start(QStringLiteral("dunstctl"), args);
      return ctl.waitForFinished() && ctl.exitCode() == 0 ? QString::fromUtf8(ctl.readAllStandardOutput()).trimmed()
                                                          : QStringLiteral("failed");
    };
    const auto shown = [&dunstctl] { return dunstctl({QStringLiteral("count"), QStringLiteral("displayed")}); };

    auto n = std::make_unique<DbusNotifications>(QStringLiteral("Tavu"), bus->connect(QStringLiteral("app")));
    // A longer timeout, since the daemon has to start and claim the service name first.
    QTRY_VERIFY_WITH_TIMEOUT(!n->serverOwner().isEmpty(), 10000);
    Spies spies(*n);

    const NotificationId missed = n->show(QStringLiteral("Missed call"), QStringLiteral("Reza Karimi · 1003"), kCallBack);
    QTRY_COMPARE(shown(), QStringLiteral("1"));
    QVERIFY(dunstctl({QStringLiteral("context")}) != QLatin1String("failed"));  // its menu offers the buttons; the picker takes "Call back"
    QTRY_COMPARE(spies.action.size(), 1);
    QCOMPARE(spies.action[0].at(0).value<NotificationId>(), missed);
    QCOMPARE(spies.action[0].at(1).toString(), QStringLiteral("call-back"));
    QCOMPARE(spies.clicked.size(), 0);
    // Closing the displayed notification must reach closed for missed.
    QVERIFY(dunstctl({QStringLiteral("close")}) != QLatin1String("failed"));
    QTRY_VERIFY(spies.closedIncludes(missed));

    const NotificationId second = n->show(QStringLiteral("Missed call"), QStringLiteral("1004"), kCallBack);
    QTRY_COMPARE(shown(), QStringLiteral("1"));
    QVERIFY(dunstctl({QStringLiteral("action"), QStringLiteral("0")}) != QLatin1String("failed"));  // what a click on it does
    QTRY_COMPARE(spies.clicked.size(), 1);
    QCOMPARE(spies.clicked[0].at(0).value<NotificationId>(), second);
    // The click adds no action: the action count is still the one left by the first notification.
    QCOMPARE(spies.action.size(), 1);

    dunst.terminate();
    dunst.waitForFinished();
  }
};

}  // namespace tavu::platform

TAVU_TEST_GUILESS_MAIN(tavu::platform::DbusNotificationsTest)
#include "dbus_notifications_test.moc"
