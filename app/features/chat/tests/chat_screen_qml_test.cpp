// The chat tab as QML, offscreen, against the test telephone system: a conversation open beside
// the list, a colleague's message arriving in it and the user's reply sent, and then the page
// going away as when the user leaves the inbox or quits. The page has to go at once: the
// messages' list, growing from the bottom, hung there once its rows had been replaced.

#include "core/api/event_topics.h"
#include "core/chat/chat_selections.h"
#include "core/data/tests/data_fixture.h"
#include "core/widgets/window_chrome.h"
#include "platform/assets/asset_paths.h"
#include "quick_scene.h"
#include "tests/suites/test_suite.h"

#include <QQuickItem>
#include <QTest>

using namespace tavu;
using testing::DataFixture;
using testing::Json;
using testing::QuickScene;

namespace {

const QByteArray kScene = R"(
import QtQuick
import Tavu.Chat
Rectangle {
    color: "white"
    ChatListView { anchors.fill: parent }
}
)";

// Two bubbles of another colleague's messages: the first body is the second's line and a short
// one under it.
const QByteArray kBubbles = R"(
import QtQuick
import Tavu.Chat
Column {
    component Message: ChatBubble {
        width: 600
        isDay: false; dayText: ""; messageId: 1; mine: false; firstInRun: true; lastInRun: true
        lastOfMine: false; senderName: "Reza"; showName: false; tint: "blue"; clock: "10:00"; tick: 0
        allRead: false; statusText: ""; statusAction: false; avatarShown: false; avatarUsername: "reza"
        avatarVersion: 0
    }
    Message { objectName: "twoLines"; body: "Are you coming to the meeting?\nyes" }
    Message { objectName: "oneLine"; body: "Are you coming to the meeting?" }
}
)";

}  // namespace

class ChatScreenQmlTest : public QObject {
  Q_OBJECT

  std::unique_ptr<DataFixture> f;
  std::unique_ptr<QuickScene> scene;

  int rows() {
    auto *messages = scene->find(QStringLiteral("chatMessages"));
    return messages ? messages->property("count").toInt() : -1;
  }

 private slots:
  void initTestCase() {
    setDesktopFlavour(true);
    if (const QString source = qEnvironmentVariable("TAVU_SOURCE_DIR"); !source.isEmpty())
      platform::setAssetsRoot(source + QStringLiteral("/assets"));
  }
  void cleanup() {
    scene.reset();
    f.reset();
  }

  // A bubble is as wide as its widest line, not as the body laid out on one line.
  void aBubbleIsAsWideAsItsWidestLine() {
    scene = std::make_unique<QuickScene>(QSize{600, 300});
    QVERIFY(scene->load(kBubbles));
    auto *twoLines = QuickScene::findUnder(scene->find(QStringLiteral("twoLines")), QStringLiteral("chatBubble"));
    auto *oneLine = QuickScene::findUnder(scene->find(QStringLiteral("oneLine")), QStringLiteral("chatBubble"));
    QVERIFY(twoLines && oneLine);
    QVERIFY(oneLine->width() < 0.78 * 600);
    QCOMPARE(twoLines->width(), oneLine->width());
    QVERIFY(twoLines->height() > oneLine->height());
  }

  void thePageGoesAfterAReplyInAnOpenConversation() {
    f = std::make_unique<DataFixture>();
    f->signIn();
    scene = std::make_unique<QuickScene>(QSize{1000, 700});
    f->c->attachTo(*scene->view().engine());
    QVERIFY(scene->load(kScene));
    QTRY_VERIFY(scene->find(QStringLiteral("chatList")) && scene->find(QStringLiteral("chatList"))->isVisible());
    f->c->notifier(selectedChatProvider).set(QStringLiteral("c-1"));
    QTRY_COMPARE(rows(), 3);

    QVERIFY(f->admin(QStringLiteral("/admin/chat"), Json::object({{"conversation", "c-1"}, {"sender", "reza"}, {"body", "Still there?"}})));
    f->count(topic::inbox);
    QTRY_COMPARE(rows(), 5);  // today's message under a label of its own

    auto *input = scene->find(QStringLiteral("chatInput"));
    QVERIFY(input);
    QTRY_VERIFY(input->hasActiveFocus());
    scene->type(QStringLiteral("Yes"));
    scene->key(Qt::Key_Return);
    QTRY_COMPARE(rows(), 6);

    scene->drop();
    QVERIFY(!scene->root());
  }

  // The header's title and subtitle start beside the avatar in either writing direction, also
  // when the title is written in Latin letters in a right-to-left window.
  void theHeaderTextsStartBesideTheAvatar_data() {
    QTest::addColumn<bool>("rightToLeft");
    QTest::newRow("left to right") << false;
    QTest::newRow("right to left") << true;
  }
  void theHeaderTextsStartBesideTheAvatar() {
    QFETCH(bool, rightToLeft);
    f = std::make_unique<DataFixture>();
    scene = std::make_unique<QuickScene>(QSize{600, 120});
    f->c->attachTo(*scene->view().engine());
    QVERIFY(scene->load(R"(
import QtQuick
import Tavu.Chat
Rectangle {
    property bool rightToLeft
    color: "white"
    LayoutMirroring.enabled: rightToLeft
    LayoutMirroring.childrenInherit: true
    ChatHeader { width: parent.width; title: "Sara Ahmadi"; subtitle: "4 people" }
}
)",
                        {{QStringLiteral("rightToLeft"), rightToLeft}}));
    const int start = rightToLeft ? Qt::AlignRight : Qt::AlignLeft;
    for (const char *name : {"chatTitle", "chatSubtitle"}) {
      QQuickItem *text = scene->find(QLatin1String(name));
      QVERIFY2(text, name);
      QCOMPARE(text->property("effectiveHorizontalAlignment").toInt(), start);
    }
  }

  // A conversation whose messages cannot be fetched shows why with "Try again", and a click on it
  // shows the messages once the server answers.
  void aFailedFetchOffersTryAgain() {
    f = std::make_unique<DataFixture>();
    f->signIn();
    f->script("/api/phone/inbox/messages", Json::object({{"error", "The inbox is resting."}}), 503);
    scene = std::make_unique<QuickScene>(QSize{1000, 700});
    f->c->attachTo(*scene->view().engine());
    QVERIFY(scene->load(kScene));
    QTRY_VERIFY(scene->find(QStringLiteral("chatList")) && scene->find(QStringLiteral("chatList"))->isVisible());
    f->c->notifier(selectedChatProvider).set(QStringLiteral("c-1"));
    QQuickItem *retry = nullptr;
    QTRY_VERIFY((retry = scene->find(QStringLiteral("chatMessagesRetry"))) && retry->isVisible());
    scene->click(retry);
    QTRY_COMPARE(rows(), 3);
  }
};

TAVU_TEST_MAIN(ChatScreenQmlTest)
#include "chat_screen_qml_test.moc"
