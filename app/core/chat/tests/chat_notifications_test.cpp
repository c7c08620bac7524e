// The chat notifications against the test telephone system, with the notification layer, the
// window's look and the showing of the window replaced: the first list only sets the baseline, a
// growing unread count raises one notification with the title and the last message as plain
// text, do not disturb silences it for good, the open conversation is silent only while the user
// looks at it, and a click opens the conversation.

#include "core/api/event_topics.h"
#include "core/chat/chat_notifications.h"
#include "core/chat/chat_providers.h"
#include "core/chat/chat_selections.h"
#include "core/chat/open_chat.h"
#include "core/data/tests/data_fixture.h"
#include "core/navigation/inbox_kind.h"
#include "core/navigation/navigation.h"
#include "core/platform/notifications_provider.h"
#include "core/status/own_status.h"
#include "core/widgets/window_chrome.h"
#include "tests/suites/test_suite.h"

#include <QTest>

using namespace tavu;
using platform::NotificationAction;
using platform::NotificationId;
using testing::DataFixture;
using testing::Json;

namespace {

// Keeps what was shown; a test emits the clicks.
class ShownNotifications final : public platform::Notifications {
 public:
  struct Shown {
    QString title;
    QString body;
  };
  NotificationId show(const QString &title, const QString &body, const QList<NotificationAction> &) override {
    shown.append({title, body});
    return NotificationId(shown.size());
  }
  void click(NotificationId id) { emit clicked(id); }
  QList<Shown> shown;
};

}  // namespace

class ChatNotificationsTest : public QObject {
  Q_OBJECT

  ShownNotifications notifications;
  bool viewing = true;
  int windowShown = 0;
  std::unique_ptr<DataFixture> f;

  // A colleague's message in that conversation, and the list fetched again for its event.
  bool post(const char *conversation, const char *sender, const char *body) {
    if (!f->admin(QStringLiteral("/admin/chat"),
                  Json::object({{"conversation", conversation}, {"sender", sender}, {"body", body}})))
      return false;
    f->count(topic::inbox);
    return f->waitSettled(chatConversationsProvider);
  }
  // The watcher made, as the home shell makes it, and its first list seen.
  bool start(const char *status = "available") {
    f->script("/api/phone/status", Json::object({{"status", status}}));
    f->signIn();
    f->c->read(chatNotificationsProvider);
    return f->waitSettled(chatConversationsProvider) && f->waitSettled(ownStatusProvider);
  }

 private slots:
  void initTestCase() { setDesktopFlavour(true); }
  void init() {
    notifications.shown.clear();
    viewing = true;
    windowShown = 0;
    f = std::make_unique<DataFixture>(QList<state::Override>{
        notificationsProvider.overrideWithValue<platform::Notifications *>(&notifications),
        appViewingProvider.overrideWithValue(std::function<bool()>([this] { return viewing; })),
        chatShowWindowProvider.overrideWithValue(std::function<void()>([this] { ++windowShown; }))});
  }
  void cleanup() { f.reset(); }

  void firstListIsTheBaselineAndAGrowingCountNotifies() {
    QVERIFY(start());
    QCOMPARE(f->c->read(chatConversationsProvider).value().first().unread, 1);
    QCOMPARE(notifications.shown.size(), 0);  // c-1 was unread before the start

    // Markup characters go to the layer as the text they are; it escapes them for its server.
    QVERIFY(post("c-2", "mina", "<b>x</b> & co"));
    QCOMPARE(notifications.shown.size(), 1);
    QCOMPARE(notifications.shown[0].title, QStringLiteral("Front desk"));
    QCOMPARE(notifications.shown[0].body, QStringLiteral("<b>x</b> & co"));

    // The same counts again raise nothing.
    f->count(topic::connected);
    QVERIFY(f->waitSettled(chatConversationsProvider));
    QCOMPARE(notifications.shown.size(), 1);

    notifications.click(1);
    QCOMPARE(f->c->read(sectionProvider), AppSection::Voicemail);
    QCOMPARE(f->c->read(inboxKindProvider), InboxKind::Chat);
    QCOMPARE(f->c->read(pendingChatProvider), std::optional<QString>(QStringLiteral("c-2")));
    QCOMPARE(windowShown, 1);
    notifications.click(7);  // not one of ours
    QCOMPARE(windowShown, 1);
  }

  void doNotDisturbSilencesAndTheCountsMoveOn() {
    QVERIFY(start("dnd"));
    QVERIFY(post("c-2", "mina", "Lunch?"));
    QCOMPARE(notifications.shown.size(), 0);
    // Back to available: the message told nothing then and tells nothing now; a new one does.
    f->script("/api/phone/status", Json::object({{"status", "available"}}));
    f->count(topic::status);
    QVERIFY(f->waitSettled(ownStatusProvider));
    f->count(topic::inbox);
    QVERIFY(f->waitSettled(chatConversationsProvider));
    QCOMPARE(notifications.shown.size(), 0);
    QVERIFY(post("c-2", "mina", "Now?"));
    QCOMPARE(notifications.shown.size(), 1);
    QCOMPARE(notifications.shown[0].body, QStringLiteral("Now?"));
  }

  // The conversation open on the screen is silent only while the user looks at the window; any
  // other conversation always notifies.
  void openConversationIsSilentOnlyWhileViewed_data() {
    QTest::addColumn<QString>("open");
    QTest::addColumn<bool>("viewing");
    QTest::addColumn<int>("shown");
    QTest::newRow("open and viewed") << "c-2" << true << 0;
    QTest::newRow("open, window hidden, minimised or unfocused") << "c-2" << false << 1;
    QTest::newRow("another one open") << "c-1" << true << 1;
  }
  void openConversationIsSilentOnlyWhileViewed() {
    QFETCH(QString, open);
    QVERIFY(start());
    f->c->notifier(openChatProvider).set(open);
    QFETCH(bool, viewing);
    this->viewing = viewing;
    QVERIFY(post("c-2", "mina", "Lunch?"));
    QTEST(int(notifications.shown.size()), "shown");
  }

  // After a sign-out the empty list is the baseline: every unread conversation notifies.
  void signingInAgainNotifiesEveryUnreadConversation() {
    QVERIFY(start());
    f->signOut();
    f->c->flush();
    QVERIFY(f->waitSettled(chatConversationsProvider));
    f->signIn();
    f->c->flush();
    QVERIFY(QTest::qWaitFor([&] { return notifications.shown.size() == 1; }, 5000));
    QCOMPARE(notifications.shown[0].title, QStringLiteral("Reza Karimi"));
  }
};

TAVU_TEST_GUILESS_MAIN(ChatNotificationsTest)
#include "chat_notifications_test.moc"
