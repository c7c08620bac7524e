// The missed-call notification over the test telephone system's call history, the SIP engine on
// fake agents and a manual clock: which call endings raise it, which history answers keep it back,
// what it says, and what its click and its button do.
#include "core/data/directory_provider.h"
#include "core/data/tests/data_fixture.h"
#include "core/l10n/language.h"
#include "core/navigation/navigation.h"
#include "core/platform/notifications_provider.h"
#include "core/sip/sip_providers.h"
#include "engine_fixture.h"
#include "features/shell/desktop_shell.h"
#include "features/shell/missed_call.h"
#include "features/shell/testing/fake_desktop.h"
#include "tests/suites/test_suite.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

namespace tavu {

using platform::NotificationAction;
using platform::NotificationId;
using testing::DataFixture;
using testing::Json;

namespace {

// Records every show() call with its id and lets a test emit clicked, actionInvoked and closed for
// any id, including ids that were never handed out. This is how the tests check that the
// notification ignores events that are not its own.
class FakeNotifications final : public platform::Notifications {
 public:
  struct Shown {
    NotificationId id;
    QString title;
    QString body;
    QList<NotificationAction> actions;
  };
  NotificationId show(const QString &title, const QString &body, const QList<NotificationAction> &actions) override {
    shown.append({next_, title, body, actions});
    // Ids start at 1 and go up by one after each show(). With a single notification shown,
    // shown.id + 1 is therefore an id no notification has.
    return next_++;
  }
  void click(NotificationId id) { emit clicked(id); }
  void press(NotificationId id, const QString &key) { emit actionInvoked(id, key); }
  void close(NotificationId id) { emit closed(id); }

  QList<Shown> shown;

 private:
  NotificationId next_ = 1;
};

// The clock is set to this moment in init(), and record() measures each history entry back from
// it.
const QDateTime kRingStart(QDate(2026, 3, 1), QTime(9, 30, 0), Qt::UTC);

CallInfo incoming(CallPhase phase, const QString &number = QStringLiteral("09121234567"),
                  std::optional<QString> reason = std::nullopt, std::optional<QString> name = std::nullopt) {
  CallInfo call;
  call.id = QStringLiteral("in-1");
  call.lineId = 2;
  call.direction = CallDirection::incoming;
  call.remoteNumber = number;
  call.remoteName = std::move(name);
  call.phase = phase;
  call.endReason = std::move(reason);
  return call;
}

// An inbound history record of `number`, started `agoSecs` before the ring, that a colleague
// answered (or nobody, or the user).
Json record(const QString &number, qint64 agoSecs, const char *answeredBy = "colleague",
            const char *direction = "inbound") {
  // startedAt is kRingStart minus agoSecs in epoch seconds. For example, agoSecs 20 means the
  // record started 20 s before the ring.
  Json call = Json::object({{"id", "h-1"},
                            {"direction", direction},
                            {"callerNumber", number.toStdString()},
                            {"destinationNumber", "1001"},
                            {"rungExtensions", Json::array({"1001", "1003"})},
                            {"outcome", "ANSWERED"},
                            {"startedAt", kRingStart.toSecsSinceEpoch() - agoSecs},
                            {"duration", 30}});
  // "colleague" adds an answeredBy entry with extension 1003, and "user" sets disposition ANSWERED
  // instead. Any other value, such as "nobody", leaves both out.
  if (QByteArray(answeredBy) == "colleague")
    call["answeredBy"] = Json::array({Json::object({{"name", "Reza Karimi"}, {"extension", "1003"}})});
  if (QByteArray(answeredBy) == "user") call["disposition"] = "ANSWERED";
  return call;
}

// A history of that one record, as JSON text.
QByteArray one(const Json &call) { return QByteArray::fromStdString(Json::array({call}).dump()); }

}  // namespace

class MissedCallTest : public QObject {
  Q_OBJECT

  FakeNotifications notifications;
  testing::FakeAgents agents;
  std::unique_ptr<testing::FakeDesktop> desktop;
  std::unique_ptr<DataFixture> f;

  // Both helpers read from the fixture's container on every call, so they always reach the
  // services of the current fixture.
  MissedCallCheck &check() { return *f->c->read(missedCallCheckProvider); }
  SipService &sip() { return *f->c->read(sipServiceProvider); }

  // The test telephone system's whole call history, through its loopback admin endpoint.
  void putHistory(const Json &records) {
    // This posts to the telephone system at f->phone.address(). qWaitFor spins the event loop for
    // up to 5 s until the reply finishes.
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(f->phone.address() + QStringLiteral("/admin/history")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    std::unique_ptr<QNetworkReply> reply(
        network.post(request, QByteArray::fromStdString(Json::object({{"records", records}}).dump())));
    // Inside this void helper, a failing QVERIFY or QCOMPARE returns from the helper only. The
    // calling test still records the failure.
    QVERIFY(QTest::qWaitFor([&] { return reply->isFinished(); }, 5000));
    QCOMPARE(reply->error(), QNetworkReply::NoError);
  }

  // The call rings for `ringing`, the caller gives up (or it ends otherwise), and 2 s pass.
  void ringAndEnd(const CallInfo &ended, std::chrono::seconds ringing = std::chrono::seconds(10)) {
    // The count is taken first so that the line after the settle wait can prove the check has not
    // asked the history yet.
    const int asked = f->requestsTo("/api/phone/history");
    // The same call is replayed as ringing, with no end reason, so that the check sees a ring
    // start followed by the transition to the ended call.
    CallInfo ring = ended;
    ring.phase = CallPhase::ringing;
    ring.endReason.reset();
    check().onCall(std::nullopt, ring);
    // Advancing by the ring length moves the end, and so the check, later than kRingStart. The 120
    // s window in aColleaguesAnswerKeepsItBack depends on this.
    f->clock->advance(ringing);
    check().onCall(ring, ended);
    // One millisecond short of kSettle, no history request has gone out yet. The final millisecond
    // is what fires it.
    f->clock->advance(MissedCallCheck::kSettle - std::chrono::milliseconds(1));
    QCOMPARE(f->requestsTo("/api/phone/history"), asked);  // it waits the 2 s first
    f->clock->advance(std::chrono::milliseconds(1));
  }
  bool shownFor(const QString &number) const {
    // Matching on the end of the body works for every body form, because the number always comes
    // last, as in "Ali · 09121234567".
    return std::any_of(notifications.shown.begin(), notifications.shown.end(),
                       [&](const FakeNotifications::Shown &shown) { return shown.body.endsWith(number); });
  }
  // Whether the check that asked the history last raised the notification: once the server has
  // answered it, a missed call of another caller goes after it, and when that one shows, the
  // first has been decided.
  bool raisedFor(const QString &number) {
    // Gives up, returning false, if the history is never asked within 5 s.
    if (!QTest::qWaitFor([&] { return f->requestsTo("/api/phone/history") > 0; }, 5000)) return false;
    const QString other = QStringLiteral("0999999999");
    // A second call with its own id and number is ended after the first. Once that call's
    // notification shows, the first check is known to be finished, so a missing first notification
    // means it was held back rather than late.
    CallInfo later = incoming(CallPhase::ended, other, "Canceled");
    later.id = QStringLiteral("in-2");
    ringAndEnd(later);
    // qFatal stops the whole run, not just this test, because without the second notification
    // nothing can be concluded.
    if (!QTest::qWaitFor([&] { return shownFor(other); }, 5000)) qFatal("a missed call of another caller never showed");
    return shownFor(number);
  }

 private slots:
  void init() {
    notifications.shown.clear();
    desktop = std::make_unique<testing::FakeDesktop>();
    // Each test gets a new fixture whose notifications are the member fake and whose SIP service
    // uses the fake agents and the fixture's manual clock.
    f = std::make_unique<DataFixture>(QList<state::Override>{
        desktop->override(), notificationsProvider.overrideWithValue<platform::Notifications *>(&notifications),
        sipServiceDepsProvider.overrideWith([this](state::Ref &ref) {
          SipServiceDeps deps;
          deps.userAgentFactory = agents.factory();
          deps.clock = ref.read(clockProvider);
          // The address list is present but empty, not nullopt.
          deps.listAddresses = [] { return std::optional<QList<QHostAddress>>(QList<QHostAddress>{}); };
          return deps;
        })});
    f->clock->setNow(kRingStart);
    f->signIn();
    // Resets the server's history to empty, so that records put in by an earlier test cannot hold
    // back this test's notification.
    putHistory(Json::array());
  }
  void cleanup() {
    // The fixture is reset before the desktop, because the fixture's container was built with the
    // desktop's override.
    f.reset();
    desktop.reset();
    // Restores English, because inPersianItsDigitsArePersian switches the app to Persian.
    setCurrentLanguage(AppLanguage::en);
  }

  void onlyACallerWhoGaveUpRaisesIt_data() {
    QTest::addColumn<CallInfo>("previous");
    QTest::addColumn<CallInfo>("next");
    QTest::addColumn<bool>("raised");
    const QString number = QStringLiteral("09121234567");
    const CallInfo ringing = incoming(CallPhase::ringing);
    // Only the reason spelled exactly "Canceled" counts, and only for an incoming call that was
    // still ringing. The lowercase spelling, any other reason, no reason, an answered call, or an
    // outgoing call all give nothing.
    QTest::newRow("caller gave up") << ringing << incoming(CallPhase::ended, number, "Canceled") << true;
    QTest::newRow("another spelling") << ringing << incoming(CallPhase::ended, number, "canceled") << false;
    QTest::newRow("declined") << ringing << incoming(CallPhase::ended, number, "Rejected") << false;
    QTest::newRow("busy") << ringing << incoming(CallPhase::ended, number, "Busy") << false;
    QTest::newRow("failed otherwise") << ringing << incoming(CallPhase::ended, number, "Request Timeout") << false;
    QTest::newRow("no reason") << ringing << incoming(CallPhase::ended, number) << false;
    QTest::newRow("was answered") << incoming(CallPhase::active) << incoming(CallPhase::ended, number, "Canceled") << false;
    CallInfo outgoing = incoming(CallPhase::ringing);
    outgoing.direction = CallDirection::outgoing;
    CallInfo outgoingEnded = incoming(CallPhase::ended, number, "Canceled");
    outgoingEnded.direction = CallDirection::outgoing;
    QTest::newRow("outgoing") << outgoing << outgoingEnded << false;
  }
  void onlyACallerWhoGaveUpRaisesIt() {
    QFETCH(CallInfo, previous);
    QFETCH(CallInfo, next);
    QFETCH(bool, raised);
    check().onCall(std::nullopt, previous);
    check().onCall(previous, next);
    const auto waiting = f->clock->pendingDelays();
    // Exactly one pending delay of kSettle means a check was started. A row that should not raise
    // the notification must leave no such delay.
    QCOMPARE(std::count(waiting.begin(), waiting.end(), MissedCallCheck::kSettle) == 1, raised);  // the 2 s wait
    // Firing the delay lets the raising rows prove that the notification really showed. The other
    // rows stop here.
    f->clock->advance(MissedCallCheck::kSettle);
    if (raised) QVERIFY(raisedFor(next.remoteNumber));
  }

  // A colleague's answer to the same caller in the 120 s before the check keeps it back.
  void aColleaguesAnswerKeepsItBack_data() {
    QTest::addColumn<QByteArray>("history");  // the records as JSON text
    QTest::addColumn<int>("ringingSecs");
    QTest::addColumn<bool>("raised");
    const QString number = QStringLiteral("09121234567");
    // The record began 20 s before a 10 s ring, and the check runs 2 s after the end, so 20 + 10 +
    // 2 = 32 s before the check, which is inside 120 s.
    QTest::newRow("answered by a colleague") << one(record(number, 20)) << 10 << false;
    // A number with the +98 country code matches the local form that starts with 0.
    QTest::newRow("country code and leading zero") << one(record(QStringLiteral("+989121234567"), 20)) << 10 << false;
    // 100 s before a ring of 60 s: 162 s before the check, though within 120 s of the ring start.
    QTest::newRow("long ring") << one(record(number, 100)) << 60 << true;
    // 56 + 60 + 2 = 118 s before the check, just inside the window.
    QTest::newRow("118 s before the check") << one(record(number, 56)) << 60 << false;
    // 180 + 10 + 2 = 192 s before the check, outside the window, so the notification shows.
    QTest::newRow("3 minutes before") << one(record(number, 180)) << 10 << true;
    QTest::newRow("nobody answered") << one(record(number, 20, "nobody")) << 10 << true;
    QTest::newRow("the user answered") << one(record(number, 20, "user")) << 10 << true;
    QTest::newRow("another caller") << one(record(QStringLiteral("09121234568"), 20)) << 10 << true;
    QTest::newRow("outbound") << one(record(number, 20, "colleague", "outbound")) << 10 << true;
  }
  void aColleaguesAnswerKeepsItBack() {
    QFETCH(QByteArray, history);
    QFETCH(int, ringingSecs);
    QFETCH(bool, raised);
    putHistory(Json::parse(history.toStdString()));
    ringAndEnd(incoming(CallPhase::ended, QStringLiteral("09121234567"), "Canceled"), std::chrono::seconds(ringingSecs));
    QCOMPARE(raisedFor(QStringLiteral("09121234567")), raised);
  }

  void aHistoryThatCannotBeReadRaisesIt_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("server error") << 500 << QByteArray(R"({"error":"down"})");
    // A 200 status whose body lacks the expected form counts as unreadable, just like an error
    // status.
    QTest::newRow("unreadable") << 200 << QByteArray(R"({"calls":[{"id":5}]})");
    QTest::newRow("signed out") << 0 << QByteArray();
  }
  void aHistoryThatCannotBeReadRaisesIt() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    // The history holds a colleague's answer that would otherwise keep the notification back, so
    // seeing it show proves that the failed read raised it.
    putHistory(Json::array({record(QStringLiteral("09121234567"), 20)}));
    // A status of 0 in the data means signed out rather than a scripted reply.
    if (status == 0) f->signOut();
    else f->script("/api/phone/history", Json::parse(body.toStdString()), status);
    ringAndEnd(incoming(CallPhase::ended, QStringLiteral("09121234567"), "Canceled"));
    QTRY_VERIFY(shownFor(QStringLiteral("09121234567")));
  }

  void itNamesTheCaller_data() {
    QTest::addColumn<QString>("number");
    QTest::addColumn<std::optional<QString>>("name");
    QTest::addColumn<QString>("body");
    // Number 1003 is found in the directory, and the directory's full name replaces the name the
    // call carried.
    QTest::newRow("colleague") << "1003" << std::optional<QString>("Reza") << "Reza Karimi · 1003";
    QTest::newRow("caller's own name") << "09121234567" << std::optional<QString>("Ali") << "Ali · 09121234567";
    QTest::newRow("no name") << "09121234567" << std::optional<QString>() << "09121234567";
    // An empty name is treated like no name, so the body is the number alone.
    QTest::newRow("empty name") << "09121234567" << std::optional<QString>("") << "09121234567";
    // The markup is kept as literal text and is neither interpreted nor escaped.
    QTest::newRow("markup stays text") << "0912" << std::optional<QString>("<b>Eve</b> &amp;") << "<b>Eve</b> &amp; · 0912";
  }
  void itNamesTheCaller() {
    QFETCH(QString, number);
    QFETCH(std::optional<QString>, name);
    // Waits for the directory to load, so that extension 1003 can be resolved to a name.
    QVERIFY(f->waitSettled(directoryProvider));
    ringAndEnd(incoming(CallPhase::ended, number, "Canceled", name));
    QTRY_COMPARE(notifications.shown.size(), 1);
    const FakeNotifications::Shown &shown = notifications.shown.first();
    QCOMPARE(shown.title, QStringLiteral("Missed call"));
    QTEST(shown.body, "body");
    QCOMPARE(shown.actions.size(), 1);
    QCOMPARE(shown.actions.first().label, QStringLiteral("Call back"));
  }

  // In Persian the notification is Persian throughout, its digits too.
  void inPersianItsDigitsArePersian() {
    setCurrentLanguage(AppLanguage::fa);
    // The digits mode is set as well, and it is what turns the number's digits Persian. The
    // directory name keeps its own script.
    setCurrentDigits(DigitsMode::all);
    QVERIFY(f->waitSettled(directoryProvider));
    ringAndEnd(incoming(CallPhase::ended, "1003", "Canceled", std::nullopt));
    QTRY_COMPARE(notifications.shown.size(), 1);
    const FakeNotifications::Shown &shown = notifications.shown.first();
    QCOMPARE(shown.title, QStringLiteral("تماس از دست رفته"));
    QCOMPARE(shown.body, QStringLiteral("Reza Karimi · ۱۰۰۳"));
  }

  // A click on the notification brings the window back from the tray, on the call history.
  void aClickShowsTheWindowOnTheHistory() {
    // The DesktopShell is obtained through desktopModeProvider's notifier. Contacts is set first
    // so that the switch to Recents can be seen.
    DesktopShell &shell = f->c->notifier(desktopModeProvider);
    f->c->notifier(sectionProvider).set(AppSection::Contacts);
    shell.hideToTray();
    QVERIFY(!desktop->window.isVisible());
    ringAndEnd(incoming(CallPhase::ended, QStringLiteral("09121234567"), "Canceled"));
    QTRY_COMPARE(notifications.shown.size(), 1);
    // A click on an id the fake never handed out must change neither the window nor the section.
    notifications.click(notifications.shown.first().id + 1);  // not ours
    QVERIFY(!desktop->window.isVisible());
    QCOMPARE(f->c->read(sectionProvider), AppSection::Contacts);
    notifications.click(notifications.shown.first().id);
    QCOMPARE(f->c->read(sectionProvider), AppSection::Recents);
    QVERIFY(desktop->window.isVisible());
    QVERIFY(desktop->window.isFocused());
    QVERIFY(!shell.hiddenToTray());
  }

  // "Call back" dials the number on the line that rang (line 2), not on the first line, and only
  // for a notification still up.
  void callBackDialsTheLineThatRang() {
    auto connect = sip().connect({testing::account(1, QStringLiteral("1001")), testing::account(2, QStringLiteral("1002"))});
    QVERIFY(!testing::finish(connect));
    for (std::size_t i = 0; i < 2; ++i) agents.agent(i)->registration(sipua::RegistrationState::Registered);

    ringAndEnd(incoming(CallPhase::ended, QStringLiteral("09121234567"), "Canceled"));
    QTRY_COMPARE(notifications.shown.size(), 1);
    const FakeNotifications::Shown shown = notifications.shown.first();
    // A foreign id, and an action key the notification did not offer, must both leave every line
    // without a dial.
    notifications.press(shown.id + 1, shown.actions.first().key);  // not ours
    notifications.press(shown.id, QStringLiteral("erase"));
    QVERIFY(agents.records[0]->callTargets.isEmpty() && agents.records[1]->callTargets.isEmpty());

    notifications.press(shown.id, shown.actions.first().key);
    // records[1] is the second agent, the line-2 account. The call back lands there and not on the
    // first line.
    QVERIFY(agents.records[0]->callTargets.isEmpty());
    QCOMPARE(agents.records[1]->callTargets.size(), 1);
    QVERIFY(agents.records[1]->callTargets.first().contains(QLatin1String("09121234567")));

    notifications.close(shown.id);
    notifications.press(shown.id, shown.actions.first().key);
    QCOMPARE(agents.records[1]->callTargets.size(), 1);
  }
};

}  // namespace tavu

TAVU_TEST_MAIN(tavu::MissedCallTest)
#include "missed_call_test.moc"
