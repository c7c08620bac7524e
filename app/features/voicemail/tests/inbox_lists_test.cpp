// The voicemail and feedback lists and the inbox over the test telephone system (in-process), the
// clip player on a fake media stack: actions with the server's answer held back while the card or
// the whole screen goes, the cached clips of messages that are gone, what each list shows while
// it reloads or after a failed fetch, and the tabs with their counts.

#include "core/audio/clip_player_provider.h"
#include "core/audio/sound_providers.h"
#include "core/chat/chat_providers.h"
#include "core/data/feedback_provider.h"
#include "core/data/tests/data_fixture.h"
#include "core/data/voicemail_provider.h"
#include "core/navigation/inbox_kind.h"
#include "core/widgets/toasts.h"
#include "features/voicemail/feedback_list_model.h"
#include "features/voicemail/inbox_model.h"
#include "features/voicemail/voicemail_view_model.h"
#include "platform/audio/testing/fake_audio_player.h"
#include "tests/suites/test_suite.h"

#include <QAbstractItemModelTester>
#include <QDirIterator>
#include <QTest>

using namespace tavu;
using std::chrono::milliseconds;
using Json = nlohmann::ordered_json;

namespace {

const QByteArray kVoicemails = "/api/phone/voicemails";
const QByteArray kFeedback = "/api/phone/feedback";

struct Fixture {
  QTemporaryDir cache;
  platform::testing::FakeAudioPlayerFactory players;
  testing::DataFixture data{{audioPlayerFactoryProvider.overrideWithValue<platform::AudioPlayerFactory *>(&players),
                             clipCacheFolderProvider.overrideWithValue(cache.path())}};

  Fixture() { data.signIn(); }
  state::Container &c() { return *data.c; }

  // The action bodies the server received at `path`, as "id action".
  QStringList actionsAt(const QByteArray &path) const {
    QStringList out;
    for (const auto &r : data.phone.requests()) {
      if (r.method != "POST" || r.path != path) continue;
      const Json body = Json::parse(r.body.toStdString());
      out << QString::fromStdString(body.value("id", "") + " " + body.value("action", ""));
    }
    return out;
  }
  // The cached clip files of a clip id.
  QStringList cachedFiles(const QString &clipId) const {
    QStringList out;
    QDirIterator it(cache.path(), {QStringLiteral("tavu-") + clipId + QStringLiteral("-*")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) out << it.next();
    return out;
  }
  // Plays a clip on the fake media stack until it reports playing.
  void finishPlaying() {
    QTRY_VERIFY(!players.players.empty() && !players.players.at(0)->source().isEmpty());
    players.players.at(0)->finishLoading(milliseconds(600));
    QTRY_VERIFY(c().read(clipPlayerProvider).playing);
  }
  int toasts() const { return Toasts::instance().rowCount(); }
};

template <class Model>
QStringList column(Model &model, const char *role) {
  QStringList out;
  auto *rows = model.rows();
  const int r = rows->role(role);
  for (int i = 0; i < rows->rowCount(); ++i) {
    const QString value = rows->data(rows->index(i), r).toString();
    if (!value.isEmpty()) out << value;
  }
  return out;
}

}  // namespace

class InboxListsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { Toasts::instance().attachHost(); }

  void voicemailActions_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("status");
    // What goes before the answer arrives: nothing, the card (a search hides it), or the screen.
    QTest::addColumn<QString>("meanwhile");
    // The server's list afterwards, each new one marked.
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<int>("toasts");
    const QStringList untouched{"vm-1 new", "vm-2", "vm-empty new"};
    QTest::newRow("mark heard") << "mark_read" << 200 << "" << QStringList{"vm-1", "vm-2", "vm-empty new"} << 0;
    QTest::newRow("mark new") << "mark_unread" << 200 << "" << untouched << 0;
    QTest::newRow("delete") << "delete" << 200 << "" << QStringList{"vm-2", "vm-empty new"} << 0;
    QTest::newRow("delete, screen gone") << "delete" << 200 << "screen" << QStringList{"vm-2", "vm-empty new"} << 0;
    QTest::newRow("refused: toast, list kept") << "delete" << 404 << "" << untouched << 1;
    QTest::newRow("refused, card gone: no toast") << "delete" << 404 << "card" << untouched << 0;
    QTest::newRow("refused, screen gone: no toast") << "mark_read" << 500 << "screen" << untouched << 0;
  }
  void voicemailActions() {
    QFETCH(QString, action);
    QFETCH(int, status);
    QFETCH(QString, meanwhile);
    QFETCH(QStringList, listed);
    QFETCH(int, toasts);
    Fixture f;
    auto model = std::make_unique<VoicemailViewModel>();
    QAbstractItemModelTester tester(model->rows(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    model->attach(f.c());
    QVERIFY(f.data.waitSettled(voicemailProvider));
    QCOMPARE(model->face(), VoicemailViewModel::Face::List);
    const int toastsBefore = f.toasts();

    if (status != 200) {
      f.data.script(kVoicemails, Json::object({{"error", "This recording is no longer available."}}), status, true);
    } else {
      phonesystem::ScriptedAnswer held;
      held.path = kVoicemails;
      held.held = true;
      f.data.phone.script(held);
    }
    model->act(QStringLiteral("vm-1"), action);
    QTRY_COMPARE(f.data.phone.heldCount(), 1);
    if (meanwhile == QLatin1String("card")) model->setSearch(QStringLiteral("1003"));
    if (meanwhile == QLatin1String("screen")) model.reset();
    f.data.phone.releaseHeld();

    QTRY_COMPARE(f.actionsAt(kVoicemails), QStringList{QStringLiteral("vm-1 ") + action});
    // The list as the program holds it, fetched again after a change.
    auto held = [&f] {
      QStringList out;
      if (!f.data.waitSettled(voicemailProvider)) return out;
      const auto read = f.c().read(voicemailProvider);  // the loop reads into it: keep it alive
      for (const Voicemail &v : read.value())
        out << v.id + (v.isNew ? QStringLiteral(" new") : QString());
      return out;
    };
    QTRY_COMPARE(held(), listed);
    QTest::qWait(20);
    QCOMPARE(f.toasts() - toastsBefore, toasts);
    if (model) {
      model->setSearch(QString());
      QCOMPARE(column(*model, "voicemailId").size(), listed.size());
    }
  }

  void playMarksHeardAndDeleteDropsTheCachedClip() {
    Fixture f;
    VoicemailViewModel model;
    model.attach(f.c());
    QVERIFY(f.data.waitSettled(voicemailProvider));
    model.toggle(QStringLiteral("vm-1"));
    f.finishPlaying();
    QCOMPARE(column(model, "current").count(QStringLiteral("true")), 1);
    QTRY_COMPARE(f.actionsAt(kVoicemails), QStringList{"vm-1 mark_read"});
    QTRY_VERIFY(!f.c().read(voicemailProvider).isLoading() && !f.c().read(voicemailProvider).value().at(0).isNew);
    QCOMPARE(f.cachedFiles("vm-1").size(), 1);

    // The clip that plays goes with its message, cached file and all.
    model.act(QStringLiteral("vm-1"), QStringLiteral("delete"));
    QTRY_VERIFY(f.cachedFiles("vm-1").isEmpty());
    QCOMPARE(f.c().read(clipPlayerProvider).id, std::nullopt);
    QTRY_COMPARE(column(model, "voicemailId"), (QStringList{"vm-2", "vm-empty"}));

    // The server gives the id to a new message: it is downloaded, not taken from the old file.
    const int downloads = f.data.requestsTo("/api/phone/voicemails/vm-1/audio");
    Json record = testing::DataFixture::fixture("voicemails")["voicemails"][0];
    record["callerNumber"] = "1005";
    QVERIFY(f.data.admin(QStringLiteral("/admin/voicemails"), Json::object({{"record", record}})));
    f.data.count(QStringLiteral("voicemail"));
    QTRY_COMPARE(column(model, "voicemailId"), (QStringList{"vm-1", "vm-2", "vm-empty"}));
    QVERIFY(f.players.players.at(0)->source().isEmpty());  // the old file is no longer loaded
    model.toggle(QStringLiteral("vm-1"));
    QTRY_COMPARE(f.data.requestsTo("/api/phone/voicemails/vm-1/audio"), downloads + 1);
  }

  void aMessageGoneFromAReloadLosesItsCachedClip() {
    Fixture f;
    VoicemailViewModel model;
    QAbstractItemModelTester mailboxes(model.mailboxOptions(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester newOnly(model.newOptions(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model.newOptions()->rowCount(), 2);
    QCOMPARE(model.mailboxOptions()->rowCount(), 0);
    model.attach(f.c());
    QVERIFY(f.data.waitSettled(voicemailProvider));
    model.toggle(QStringLiteral("vm-2"));
    f.finishPlaying();
    model.toggle(QStringLiteral("vm-2"));  // stop
    QCOMPARE(f.cachedFiles("vm-2").size(), 1);
    Json list = testing::DataFixture::fixture("voicemails")["voicemails"];
    list.erase(1);
    QVERIFY(f.data.admin(QStringLiteral("/admin/voicemails"), Json::object({{"records", list}})));
    f.data.count(QStringLiteral("voicemail"));
    QTRY_COMPARE(column(model, "voicemailId"), (QStringList{"vm-1", "vm-empty"}));
    QVERIFY(f.cachedFiles("vm-2").isEmpty());
    // The mailboxes of the messages left.
    QCOMPARE(model.mailboxOptions()->rowCount(), 3);
    QCOMPARE(model.mailboxOptions()->rows().at(1).label, QStringLiteral("1001 · Sara Ahmadi"));
  }

  // Voicemail keeps its list through a server event's reload; feedback shows the loading mark
  // until that reload ends.
  void aServerEventKeepsTheVoicemailsAndReloadsTheFeedback() {
    Fixture f;
    VoicemailViewModel voicemail;
    FeedbackListModel feedback;
    voicemail.attach(f.c());
    feedback.attach(f.c());
    QVERIFY(f.data.waitSettled(voicemailProvider));
    QVERIFY(f.data.waitSettled(feedbackProvider));
    f.data.script(kVoicemails, std::nullopt, 200, true);
    f.data.script(kFeedback, std::nullopt, 200, true);
    Json record = testing::DataFixture::fixture("voicemails")["voicemails"][0];
    record["id"] = "vm-3";
    QVERIFY(f.data.admin(QStringLiteral("/admin/voicemails"), Json::object({{"record", record}})));
    f.data.count(QStringLiteral("voicemail"));
    QTRY_COMPARE(f.data.phone.heldCount(), 2);
    QCOMPARE(voicemail.face(), VoicemailViewModel::Face::List);
    QCOMPARE(feedback.face(), FeedbackListModel::Face::Loading);
    QCOMPARE(feedback.rows()->rowCount(), 0);
    QCOMPARE(column(voicemail, "voicemailId").size(), 3);
    f.data.phone.releaseHeld();
    QTRY_COMPARE(column(voicemail, "voicemailId"), (QStringList{"vm-3", "vm-1", "vm-2", "vm-empty"}));
    QTRY_COMPARE(feedback.face(), FeedbackListModel::Face::List);
  }

  // A refresh (pull-to-refresh, an action, the inbox's refresh) keeps the cards while it loads;
  // a fetch that fails shows the error face, also over the cards it had.
  void feedbackRefreshKeepsTheCardsAndAFailureShowsTheError() {
    Fixture f;
    FeedbackListModel feedback;
    feedback.attach(f.c());
    QTRY_COMPARE(feedback.face(), FeedbackListModel::Face::List);
    const int cards = feedback.rows()->rowCount();
    QVERIFY(cards > 0);

    f.data.script(kFeedback, std::nullopt, 200, true);
    feedback.retry();
    QTRY_COMPARE(f.data.phone.heldCount(), 1);
    QCOMPARE(feedback.face(), FeedbackListModel::Face::List);
    QCOMPARE(feedback.rows()->rowCount(), cards);
    f.data.phone.releaseHeld();
    QVERIFY(f.data.waitSettled(feedbackProvider));

    f.data.script(kFeedback, Json::object({{"error", "Feedback is down."}}), 500);
    f.c().invalidate(feedbackProvider);
    QTRY_COMPARE(feedback.face(), FeedbackListModel::Face::Failed);
    QCOMPARE(feedback.rows()->rowCount(), 0);
    QCOMPARE(feedback.errorText(), QStringLiteral("Feedback is down."));
  }

  void feedbackPlayMarksHeardAndFilters() {
    Fixture f;
    FeedbackListModel model;
    QAbstractItemModelTester tester(model.rows(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester boxes(model.boxOptions(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester newOnly(model.newOptions(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model.newOptions()->rowCount(), 2);
    model.attach(f.c());
    QVERIFY(f.data.waitSettled(feedbackProvider));
    QCOMPARE(column(model, "recordingId"), (QStringList{"fb-1", "fb-2", "fb-3"}));
    QCOMPARE(model.boxOptions()->rowCount(), 3);
    model.setBox(QStringLiteral("b2"));
    QCOMPARE(column(model, "recordingId"), QStringList{"fb-3"});
    model.setNewOnly(true);
    QCOMPARE(model.face(), FeedbackListModel::Face::Empty);
    model.setBox(QString());
    QCOMPARE(column(model, "recordingId"), QStringList{"fb-1"});

    model.toggle(QStringLiteral("fb-1"));
    f.finishPlaying();
    QCOMPARE(f.c().read(clipPlayerProvider).id, std::optional<QString>("feedback-fb-1"));
    QTRY_COMPARE(f.actionsAt(kFeedback), QStringList{"fb-1 mark_read"});
    QTRY_COMPARE(model.face(), FeedbackListModel::Face::Empty);  // new only, and none is new now
    QCOMPARE(f.cachedFiles("feedback-fb-1").size(), 1);
    model.setNewOnly(false);
    model.act(QStringLiteral("fb-1"), QStringLiteral("delete"));
    QTRY_COMPARE(column(model, "recordingId"), (QStringList{"fb-2", "fb-3"}));
    QVERIFY(f.cachedFiles("feedback-fb-1").isEmpty());
  }

  void inboxTabsFollowTheBoxesAndCounts() {
    Fixture f;
    f.c().notifier(inboxKindProvider).set(InboxKind::Feedback);
    f.data.script(kFeedback, Json::object({{"recordings", Json::array()}}));
    InboxModel inbox;
    QAbstractItemModelTester tester(inbox.tabs(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    inbox.attach(f.c());
    QVERIFY(f.data.waitSettled(feedbackProvider));
    QVERIFY(f.data.waitSettled(chatConversationsProvider));
    QVERIFY(f.data.waitSettled(voicemailProvider));
    QCOMPARE(inbox.tabs()->rowCount(), 2);
    QCOMPARE(inbox.shownTab(), InboxKind::Voicemail);
    QCOMPARE(f.c().read(inboxKindProvider), InboxKind::Feedback);  // the choice stays

    // The refresh reloads all three lists; the boxes arrive and the Feedback tab is back.
    const int before = f.data.phone.requests().size();
    inbox.refresh();
    QVERIFY(f.data.waitSettled(feedbackProvider));
    QTRY_COMPARE(f.data.phone.requests().size(), before + 3);
    QCOMPARE(inbox.shownTab(), InboxKind::Feedback);
    auto labels = [&inbox] {
      QStringList out;
      for (const SelectOption &tab : inbox.tabs()->rows()) out << tab.label;
      return out;
    };
    QTRY_COMPARE(labels(), (QStringList{"Chat · 1", "Voicemail · 2", "Feedback · 1"}));
  }
};

TAVU_TEST_MAIN(InboxListsTest)
#include "inbox_lists_test.moc"
