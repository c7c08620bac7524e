// The conversation's view-model against the test telephone system: the open conversation through
// a switch from one screen to another, the rows newest first, sending (and a refusal that keeps
// the text), and the read mark sent only while the user looks at a newer message.

#include "core/api/event_topics.h"
#include "core/chat/chat_notifications.h"
#include "core/chat/chat_providers.h"
#include "core/chat/chat_selections.h"
#include "core/data/tests/data_fixture.h"
#include "core/widgets/window_chrome.h"
#include "features/chat/chat_screen_model.h"
#include "tests/suites/test_suite.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace tavu;
using testing::DataFixture;
using testing::Json;

namespace {

const QByteArray kRead = "/api/phone/inbox/read";
const QByteArray kSend = "/api/phone/inbox/messages";

}  // namespace

class ChatScreenModelTest : public QObject {
  Q_OBJECT

  bool viewing = true;
  std::unique_ptr<DataFixture> f;

  std::unique_ptr<ChatScreenModel> screen(const QString &id) {
    auto model = std::make_unique<ChatScreenModel>();
    model->setConversationId(id);
    model->attach(*f->c);
    return model;
  }
  std::optional<QString> open() { return f->c->read(openChatProvider); }
  QVariant cell(ChatScreenModel &m, int row, const QByteArray &role) {
    RowList<ChatBubbleRow> *rows = m.rows();
    return rows->data(rows->index(row), rows->role(role));
  }
  int posts(const QByteArray &path) {
    int n = 0;
    for (const auto &r : f->phone.requests())
      if (r.path == path && r.method == "POST") ++n;
    return n;
  }
  int requestsWithBody(const QByteArray &path, const std::string &key, const std::string &value) {
    int n = 0;
    for (const auto &r : f->phone.requests()) {
      const Json body = Json::parse(r.body.toStdString(), nullptr, false);
      if (r.path == path && body.is_object() && body.value(key, std::string()) == value) ++n;
    }
    return n;
  }

 private slots:
  void initTestCase() { setDesktopFlavour(true); }
  void init() {
    viewing = true;
    f = std::make_unique<DataFixture>(
        QList<state::Override>{appViewingProvider.overrideWithValue(std::function<bool()>([this] { return viewing; }))});
  }
  void cleanup() { f.reset(); }

  // Switching from A to B leaves B open, whichever screen the view makes or drops first; the last
  // screen that goes clears it.
  void switchingConversationsKeepsTheNewOneOpen_data() {
    QTest::addColumn<bool>("newFirst");
    QTest::newRow("B made before A goes") << true;
    QTest::newRow("A goes before B is made") << false;
  }
  void switchingConversationsKeepsTheNewOneOpen() {
    QFETCH(bool, newFirst);
    f->signIn();
    auto a = screen(QStringLiteral("c-1"));
    QTRY_COMPARE(open(), std::optional<QString>(QStringLiteral("c-1")));
    std::unique_ptr<ChatScreenModel> b;
    if (newFirst) b = screen(QStringLiteral("c-2"));
    a.reset();
    if (!newFirst) b = screen(QStringLiteral("c-2"));
    QTest::qWait(0);
    QCoreApplication::processEvents();
    QCOMPARE(open(), std::optional<QString>(QStringLiteral("c-2")));
    b.reset();
    QTRY_COMPARE(open(), std::nullopt);
  }

  void rowsComeNewestFirstAndTheConversationIsMarkedRead() {
    f->signIn();
    auto keep = f->c->listen(chatConversationsProvider, [](const auto &) {});
    auto m = screen(QStringLiteral("c-1"));
    QAbstractItemModelTester tester(m->rows(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QTRY_COMPARE(m->face(), ChatScreenModel::Face::List);
    QCOMPARE(m->title(), QStringLiteral("Reza Karimi"));
    QCOMPARE(m->rows()->rowCount(), 3);  // both messages of one day under their label
    QCOMPARE(cell(*m, 0, "body").toString(), QStringLiteral("Can you take the 3 o'clock call?"));
    QVERIFY(!cell(*m, 0, "mine").toBool());
    QVERIFY(cell(*m, 0, "avatarShown").toBool());
    QVERIFY(cell(*m, 1, "mine").toBool());
    QVERIFY(cell(*m, 1, "lastOfMine").toBool());
    QCOMPARE(cell(*m, 1, "tick").toInt(), 2);
    QVERIFY(cell(*m, 1, "allRead").toBool());
    QVERIFY(cell(*m, 2, "isDay").toBool());

    QTRY_COMPARE(f->requestsTo(kRead), 1);
    QTRY_COMPARE(f->c->read(chatConversationsProvider).value().first().unread, 0);
    // Nothing newer: the messages fetched again after the mark send no second one.
    f->count(topic::inbox);
    QVERIFY(f->waitSettled(chatMessagesProvider(QStringLiteral("c-1"))));
    QTest::qWait(50);
    QCOMPARE(f->requestsTo(kRead), 1);
  }

  // A first fetch of the messages that fails shows why with "Try again", not the loading mark
  // for good; "Try again" fetches them again.
  void aFailedFirstFetchShowsWhyAndTriesAgain() {
    f->signIn();
    f->script(kSend, Json::object({{"error", "The inbox is resting."}}), 503);
    auto m = screen(QStringLiteral("c-1"));
    QTRY_COMPARE(m->face(), ChatScreenModel::Face::Failed);
    QCOMPARE(m->failure(), QStringLiteral("The inbox is resting."));
    QCOMPARE(m->rows()->rowCount(), 0);
    m->retry();
    QTRY_COMPARE(m->face(), ChatScreenModel::Face::List);
    QVERIFY(m->failure().isEmpty());
  }

  // A newer message marks read only while the user looks at the app; once the window is looked
  // at again it does.
  void aNewMessageIsMarkedOnlyWhileViewed() {
    f->signIn();
    auto m = screen(QStringLiteral("c-1"));
    QTRY_COMPARE(f->requestsTo(kRead), 1);
    viewing = false;
    QVERIFY(f->admin(QStringLiteral("/admin/chat"), Json::object({{"conversation", "c-1"}, {"sender", "reza"}, {"body", "?"}})));
    f->count(topic::inbox);
    QTRY_COMPARE(m->rows()->rowCount(), 5);  // today's message under a label of its own
    QTest::qWait(50);
    QCOMPARE(f->requestsTo(kRead), 1);
    viewing = true;
    m->markReadIfViewing();
    QTRY_COMPARE(f->requestsTo(kRead), 2);
  }

  void sendClearsTheDraftAndARefusalKeepsIt() {
    f->signIn();
    auto m = screen(QStringLiteral("c-1"));
    // The messages fetched again after the read mark, so the scripted refusal meets the send.
    QTRY_COMPARE(f->requestsTo(kRead), 1);
    QTRY_COMPARE(f->requestsTo(kSend), 2);
    QVERIFY(f->waitSettled(chatMessagesProvider(QStringLiteral("c-1"))));
    m->setDraft(QStringLiteral("   "));
    QVERIFY(!m->sendable());
    m->send();
    QTest::qWait(50);
    QCOMPARE(posts(kSend), 0);

    f->script(kSend, Json::object({{"error", "Chat is switched off."}}), 403);
    m->setDraft(QStringLiteral("  <b>x</b> \n"));
    QVERIFY(m->sendable());
    m->send();
    QVERIFY(m->sending());
    QVERIFY(!m->sendable());
    QTRY_VERIFY(!m->sending());
    QCOMPARE(m->draft(), QStringLiteral("  <b>x</b> \n"));

    m->send();
    QTRY_VERIFY(m->draft().isEmpty());
    QCOMPARE(requestsWithBody(kSend, "body", "<b>x</b>"), 2);  // trimmed, as typed
    QTRY_COMPARE(cell(*m, 0, "body").toString(), QStringLiteral("<b>x</b>"));
    QVERIFY(cell(*m, 0, "mine").toBool());
  }

  void draftKeepsAtMostTheLimit() {
    auto m = screen(QStringLiteral("c-1"));
    QSignalSpy changed(m.get(), &ChatScreenModel::draftChanged);
    m->setDraft(QString(4000, u'a') + QStringLiteral("\U0001F600"));
    QCOMPARE(m->draft(), QString(4000, u'a'));
    QCOMPARE(changed.size(), 1);
    // The field shows the cut text again even when it was the draft already.
    m->setDraft(QString(4000, u'a') + u'b');
    QCOMPARE(changed.size(), 2);
  }
};

TAVU_TEST_MAIN(ChatScreenModelTest)
#include "chat_screen_model_test.moc"
