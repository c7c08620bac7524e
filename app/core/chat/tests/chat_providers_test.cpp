// The chat lists through the container against the test telephone system: signed out, the
// conversations and messages with their reloads, the unread total, a conversation the list cannot
// read, and the selections.

#include "core/api/event_topics.h"
#include "core/chat/chat_providers.h"
#include "core/chat/chat_selections.h"
#include "core/data/tests/data_fixture.h"
#include "tests/suites/test_suite.h"

#include <QTest>

using namespace tavu;
using testing::DataFixture;
using testing::Json;

namespace {

QStringList idsOf(const QList<ChatConversation> &list) {
  QStringList ids;
  for (const ChatConversation &c : list) ids << c.id;
  return ids;
}

}  // namespace

class ChatProvidersTest : public QObject {
  Q_OBJECT

  std::unique_ptr<DataFixture> f;

  QList<ChatConversation> conversations() { return f->c->read(chatConversationsProvider).value(); }

 private slots:
  void init() { f = std::make_unique<DataFixture>(); }
  void cleanup() { f.reset(); }

  void signedOutGivesEmptyListsWithoutRequests() {
    auto keep = f->c->listen(unreadChatProvider, [](int) {});
    QVERIFY(f->waitSettled(chatConversationsProvider));
    QVERIFY(conversations().isEmpty());
    QVERIFY(f->c->read(chatMessagesProvider(QStringLiteral("c-1"))).value().isEmpty());
    QCOMPARE(f->c->read(unreadChatProvider), 0);
    QCOMPARE(f->phone.requests().size(), 0);
  }

  void listReadsTheServersConversationsWithoutTheUser() {
    f->signIn();
    auto keep = f->c->listen(chatConversationsProvider, [](const auto &) {});
    QVERIFY(f->waitSettled(chatConversationsProvider));
    const QList<ChatConversation> list = conversations();
    QCOMPARE(idsOf(list), (QStringList{"c-1", "c-2"}));
    // The fixture's user is a participant of both; the title of the untitled one is the other's name.
    QCOMPARE(list.at(0).title, QStringLiteral("Reza Karimi"));
    QCOMPARE(list.at(0).participants.size(), 1);
    QCOMPARE(list.at(1).participants.size(), 2);
  }

  // The unread total follows the list: a colleague's message and an inbox event raise it, and it
  // holds its value while the list loads again.
  void unreadTotalFollowsTheList() {
    f->signIn();
    auto keep = f->c->listen(unreadChatProvider, [](int) {});
    QVERIFY(f->waitSettled(chatConversationsProvider));
    QCOMPARE(f->c->read(unreadChatProvider), 1);

    QVERIFY(f->admin(QStringLiteral("/admin/chat"),
                     Json::object({{"conversation", "c-2"}, {"sender", "mina"}, {"body", "Lunch?"}})));
    QVERIFY(f->admin(QStringLiteral("/admin/chat"),
                     Json::object({{"conversation", "c-2"}, {"sender", "reza"}, {"body", "Yes"}})));
    f->script("/api/phone/inbox/conversations", std::nullopt, 200, /*held=*/true);
    f->count(topic::inbox);
    QVERIFY(QTest::qWaitFor([&] { return f->phone.heldCount() == 1; }, 5000));
    QVERIFY(f->c->read(chatConversationsProvider).isLoading());
    QCOMPARE(f->c->read(unreadChatProvider), 1);  // the list kept while it loads
    f->phone.releaseHeld();
    QVERIFY(f->waitSettled(chatConversationsProvider));
    QCOMPARE(f->c->read(unreadChatProvider), 3);
    QCOMPARE(idsOf(conversations()), (QStringList{"c-2", "c-1"}));

    // A failed reload keeps the list and its total.
    f->script("/api/phone/inbox/conversations", Json::object({{"error", "down"}}), 500);
    f->count(topic::connected);
    QVERIFY(f->waitSettled(chatConversationsProvider));
    QVERIFY(f->c->read(chatConversationsProvider).hasError());
    QCOMPARE(f->c->read(unreadChatProvider), 3);

    f->signOut();
    f->c->flush();
    QCOMPARE(f->c->read(unreadChatProvider), 0);
  }

  void aConversationThatCannotBeReadFailsTheFetch() {
    f->signIn();
    Json list = DataFixture::fixture("chat")["conversations"];
    list.insert(list.begin(), Json::object({{"id", "c-bad"}, {"participants", Json::object()}}));
    f->script("/api/phone/inbox/conversations", Json::object({{"conversations", list}}));
    auto keep = f->c->listen(chatConversationsProvider, [](const auto &) {});
    QVERIFY(f->waitSettled(chatConversationsProvider));
    QVERIFY(f->c->read(chatConversationsProvider).hasError());
    QVERIFY(!f->c->read(chatConversationsProvider).valueOrNull());
  }

  void messagesLoadPerConversationAndReloadOnInbox() {
    f->signIn();
    const auto messages = chatMessagesProvider(QStringLiteral("c-1"));
    auto keep = f->c->listen(messages, [](const auto &) {});
    QVERIFY(f->waitSettled(messages));
    QCOMPARE(f->c->read(messages).value().size(), 2);
    QCOMPARE(f->lastQueryTo("/api/phone/inbox/messages"), QByteArray("conversation=c-1&after=0"));

    QVERIFY(f->admin(QStringLiteral("/admin/chat"),
                     Json::object({{"conversation", "c-1"}, {"sender", "reza"}, {"body", "<b>x</b>"}})));
    f->count(topic::inbox);
    QVERIFY(f->waitSettled(messages));
    const QList<ChatMessage> list = f->c->read(messages).value();
    QCOMPARE(list.size(), 3);
    QCOMPARE(list.last().body, QStringLiteral("<b>x</b>"));
    QVERIFY(list.last().inbound);
  }

  // A screen that goes clears the open conversation only while it is still its own.
  void clearIfKeepsANewerSelection() {
    OpenChat &open = f->c->notifier(openChatProvider);
    open.set(QStringLiteral("a"));
    open.set(QStringLiteral("b"));
    open.clearIf(QStringLiteral("a"));
    QCOMPARE(f->c->read(openChatProvider), std::optional<QString>(QStringLiteral("b")));
    open.clearIf(QStringLiteral("b"));
    QCOMPARE(f->c->read(openChatProvider), std::nullopt);
  }
};

TAVU_TEST_GUILESS_MAIN(ChatProvidersTest)
#include "chat_providers_test.moc"
