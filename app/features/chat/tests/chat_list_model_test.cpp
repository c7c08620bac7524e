// The chat list's view-model against the test telephone system: its faces, its rows under the
// model tester, the selection, and the requests to open a conversation (pendingChatProvider),
// also when the list must be fetched again for one and other reloads run meanwhile (server events
// on a manual clock, answers held back).

#include "core/api/event_topics.h"
#include "core/chat/chat_providers.h"
#include "core/chat/chat_selections.h"
#include "core/data/tests/data_fixture.h"
#include "core/widgets/window_chrome.h"
#include "features/chat/chat_list_model.h"
#include "tests/suites/test_suite.h"

#include <QAbstractItemModelTester>
#include <QTest>

using namespace tavu;
using testing::DataFixture;
using testing::Json;

namespace {

const QByteArray kConversations = "/api/phone/inbox/conversations";

// The fixture's list without its second conversation, as a list fetched before "c-2" existed.
Json listWithoutSecond() {
  Json list = DataFixture::fixture("chat")["conversations"];
  list.erase(list.begin() + 1);
  return Json::object({{"conversations", list}});
}

}  // namespace

class ChatListModelTest : public QObject {
  Q_OBJECT

  std::unique_ptr<DataFixture> f;
  std::unique_ptr<ChatListModel> model;
  std::unique_ptr<QAbstractItemModelTester> tester;

  std::optional<QString> pending() { return f->c->read(pendingChatProvider); }
  std::optional<QString> selected() { return f->c->read(selectedChatProvider); }
  QVariant cell(int row, const QByteArray &role) {
    RowList<ChatRow> *rows = model->conversations();
    return rows->data(rows->index(row), rows->role(role));
  }
  void makeModel() {
    model = std::make_unique<ChatListModel>();
    tester = std::make_unique<QAbstractItemModelTester>(model->conversations(),
                                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
    model->attach(*f->c);
  }
  bool waitFace(ChatListModel::Face face) {
    return QTest::qWaitFor([&] { return model->face() == face; }, 5000);
  }

 private slots:
  void initTestCase() { setDesktopFlavour(true); }
  void init() { f = std::make_unique<DataFixture>(); }
  void cleanup() {
    tester.reset();
    model.reset();
    f.reset();
  }

  void rowsShowTheConversations() {
    f->signIn();
    makeModel();
    QCOMPARE(model->face(), ChatListModel::Face::Loading);
    QVERIFY(waitFace(ChatListModel::Face::List));
    QCOMPARE(model->conversations()->rowCount(), 2);
    QCOMPARE(cell(0, "title").toString(), QStringLiteral("Reza Karimi"));
    QCOMPARE(cell(0, "preview").toString(), QStringLiteral("Can you take the 3 o'clock call?"));
    QCOMPARE(cell(0, "unread").toInt(), 1);
    QCOMPARE(cell(0, "username").toString(), QStringLiteral("reza"));
    QVERIFY(cell(0, "hasTime").toBool());
    QCOMPARE(cell(0, "lastMessageAt").toDateTime(), QDateTime::fromSecsSinceEpoch(1765085000));
    QCOMPARE(cell(1, "title").toString(), QStringLiteral("Front desk"));
    QCOMPARE(cell(1, "unread").toInt(), 0);

    model->select(QStringLiteral("c-2"));
    QCOMPARE(selected(), std::optional<QString>(QStringLiteral("c-2")));
    QVERIFY(model->selectionShown());
    QVERIFY(cell(1, "selected").toBool());
    QVERIFY(!cell(0, "selected").toBool());
    f->c->notifier(selectedChatProvider).set(QStringLiteral("gone"));
    QVERIFY(!model->selectionShown());
  }

  void facesOfAnEmptyAndAFailedList() {
    f->signIn();
    f->script(kConversations, Json::object({{"error", "Not here"}}), 404);
    makeModel();
    QVERIFY(waitFace(ChatListModel::Face::Failed));
    f->script(kConversations, Json::object({{"conversations", Json::array()}}));
    model->retry();
    QVERIFY(waitFace(ChatListModel::Face::Empty));
    // A failed reload keeps the list it had.
    f->script(kConversations, Json::object({{"error", "down"}}), 500);
    f->count(topic::inbox);
    QVERIFY(f->waitSettled(chatConversationsProvider));
    QCOMPARE(model->face(), ChatListModel::Face::Empty);
  }

  void pendingConversationInTheListOpensAtOnce() {
    f->signIn();
    f->c->notifier(pendingChatProvider).set(QStringLiteral("c-2"));  // before the list is there
    makeModel();
    QVERIFY(waitFace(ChatListModel::Face::List));
    QCOMPARE(selected(), std::optional<QString>(QStringLiteral("c-2")));
    QCOMPARE(pending(), std::nullopt);
    QCOMPARE(f->requestsTo(kConversations), 1);
  }

  // The list lacks the conversation: it is fetched again once and the request is decided on that
  // list, not on the old one shown while it loads, nor on an answer a server event replaced.
  void pendingConversationMissingIsDecidedOnTheListFetchedForIt_data() {
    QTest::addColumn<bool>("eventDuringFetch");
    QTest::addColumn<bool>("serverHasIt");
    QTest::newRow("opens from the list fetched again") << false << true;
    QTest::newRow("an inbox event during the fetch") << true << true;
    QTest::newRow("still missing, dropped") << false << false;
  }
  void pendingConversationMissingIsDecidedOnTheListFetchedForIt() {
    QFETCH(bool, eventDuringFetch);
    QFETCH(bool, serverHasIt);
    f->signIn();
    f->script(kConversations, listWithoutSecond());
    makeModel();
    QVERIFY(waitFace(ChatListModel::Face::List));
    QCOMPARE(model->conversations()->rowCount(), 1);

    if (!serverHasIt) f->script(kConversations, listWithoutSecond(), 200, /*held=*/true);
    else f->script(kConversations, std::nullopt, 200, /*held=*/true);
    f->c->notifier(pendingChatProvider).set(QStringLiteral("c-2"));
    QVERIFY(QTest::qWaitFor([&] { return f->phone.heldCount() == 1; }, 5000));
    QVERIFY(f->c->read(chatConversationsProvider).isLoading());
    // The old list stays on screen; the request waits.
    QCOMPARE(model->conversations()->rowCount(), 1);
    QCOMPARE(pending(), std::optional<QString>(QStringLiteral("c-2")));
    QCOMPARE(selected(), std::nullopt);

    if (eventDuringFetch) {
      f->count(topic::inbox);  // a reload replaces the fetch in flight
      QVERIFY(QTest::qWaitFor([&] { return f->requestsTo(kConversations) == 3; }, 5000));
      QCOMPARE(pending(), std::optional<QString>(QStringLiteral("c-2")));
    }
    f->phone.releaseHeld();
    QVERIFY(QTest::qWaitFor([&] { return !pending(); }, 5000));
    QCOMPARE(selected(), serverHasIt ? std::optional<QString>(QStringLiteral("c-2")) : std::nullopt);
    QCOMPARE(f->requestsTo(kConversations), eventDuringFetch ? 3 : 2);
    f->c->flush();
    QTest::qWait(0);
    QCOMPARE(f->requestsTo(kConversations), eventDuringFetch ? 3 : 2);  // no further fetch
  }

  void failedFetchForAPendingConversationDropsIt() {
    f->signIn();
    f->script(kConversations, listWithoutSecond());
    makeModel();
    QVERIFY(waitFace(ChatListModel::Face::List));
    f->script(kConversations, Json::object({{"error", "down"}}), 500);
    f->c->notifier(pendingChatProvider).set(QStringLiteral("c-2"));
    QVERIFY(QTest::qWaitFor([&] { return !pending(); }, 5000));
    QCOMPARE(selected(), std::nullopt);
    QCOMPARE(model->face(), ChatListModel::Face::List);
    QCOMPARE(f->requestsTo(kConversations), 2);
  }

  // A second request that comes while the list is fetched again for the first is handled after it.
  void requestDuringTheFetchIsHandledAfterIt() {
    f->signIn();
    f->script(kConversations, listWithoutSecond());
    makeModel();
    QVERIFY(waitFace(ChatListModel::Face::List));
    f->script(kConversations, std::nullopt, 200, /*held=*/true);
    f->c->notifier(pendingChatProvider).set(QStringLiteral("c-2"));
    QVERIFY(QTest::qWaitFor([&] { return f->phone.heldCount() == 1; }, 5000));
    f->c->notifier(pendingChatProvider).set(QStringLiteral("c-1"));
    f->phone.releaseHeld();
    QVERIFY(QTest::qWaitFor([&] { return !pending(); }, 5000));
    QCOMPARE(selected(), std::optional<QString>(QStringLiteral("c-1")));
  }
};

TAVU_TEST_MAIN(ChatListModelTest)
#include "chat_list_model_test.moc"
