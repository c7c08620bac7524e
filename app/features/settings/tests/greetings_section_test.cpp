// The greetings section over the test telephone system with the run's session and SIP engine on
// fake agents: the record button for the user's lines whether registered or not, recording by
// phone on the mailbox's own line, a refused call, a call in progress, removal with its failure,
// removal of the greeting the dialog asked about while the list reloads under it, and a reload
// that forgets the cached greeting audio.

#include "core/api/tests/wait_task.h"
#include "core/audio/clip_player.h"
#include "core/audio/clip_player_provider.h"
#include "core/sip/sip_providers.h"
#include "core/widgets/toasts.h"
#include "features/settings/greetings_provider.h"
#include "features/settings/greetings_section_model.h"
#include "run_fixture.h"
#include "tests/suites/test_suite.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QTest>

using namespace tavu;
using testing::waitTask;

namespace {

struct Section {
  testing::RunFixture run;
  std::unique_ptr<state::Container> c = run.makeContainer();
  GreetingsSectionModel model;
  QAbstractItemModelTester tester{model.rows(), QAbstractItemModelTester::FailureReportingMode::QtTest};
  int toastsBefore = 0;

  Section() {
    waitTask(c->future(sessionProvider));
    waitTask(c->notifier(sessionProvider).controller().signInWithCode(phone().address(), phone().connectionCode()));
    model.attach(*c);
    toastsBefore = Toasts::instance().rowCount();
  }
  phonesystem::PhoneSystem &phone() { return run.session.phone; }
  testing::FakeAgents &agents() { return run.session.engine.agents; }
  const GreetingRow &row(int i) { return model.rows()->rows().at(i); }
  bool shown() { return QTest::qWaitFor([&] { return model.shown(); }, 5000); }
  QStringList toasts() const {
    QStringList shown;
    for (int i = toastsBefore; i < Toasts::instance().rowCount(); ++i) {
      const QModelIndex toast = Toasts::instance().index(i);
      shown << (toast.data(Toasts::ErrorRole).toBool() ? QStringLiteral("error: ") : QString()) +
                   toast.data(Toasts::MessageRole).toString();
    }
    return shown;
  }
  // The bodies of the POSTs the section sent (removals).
  QList<QByteArray> posts() const {
    QList<QByteArray> bodies;
    for (const auto &r : run.session.phone.requests())
      if (r.method == "POST" && r.path == "/api/phone/voicemail-greetings") bodies << r.body;
    return bodies;
  }
  QStringList recordable() {
    QStringList rows;
    for (const GreetingRow &r : model.rows()->rows())
      if (r.recordable) rows << r.box.mailbox + QLatin1Char('/') + r.kind;
    return rows;
  }
};

}  // namespace

class GreetingsSectionTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { Toasts::instance().attachHost(); }

  void recordingIsOfferedOnEveryOwnLine() {
    Section s;
    QVERIFY(s.shown());
    QCOMPARE(s.model.rows()->rowCount(), 4);
    const QStringList every{"1001/unavailable", "1001/busy", "1002@office/unavailable", "1002@office/busy"};
    // Before any line registers, and after only the first one did.
    QCOMPARE(s.recordable(), every);
    QTRY_VERIFY(s.agents().agent(0) && s.agents().agent(0)->listening());
    s.agents().agent(0)->registration(sipua::RegistrationState::Registered);
    QTRY_VERIFY(s.c->read(linesProvider).first().registered);
    QCOMPARE(s.recordable(), every);
    QVERIFY(s.row(3).removable);
  }

  void recordCallsTheFeatureCodeOnTheMailboxesLine() {
    Section s;
    QVERIFY(s.shown());
    s.run.session.engine.registerAll();
    QTRY_VERIFY(s.row(3).recordable);
    s.model.record(3);  // mailbox 1002, busy: the second line
    QTRY_COMPARE(s.agents().records.at(1)->callTargets.size(), qsizetype(1));
    QVERIFY2(s.agents().records.at(1)->callTargets.first().contains(QStringLiteral("*972")),
             qPrintable(s.agents().records.at(1)->callTargets.first()));
    QVERIFY(s.agents().records.at(0)->callTargets.isEmpty());
    QCOMPARE(s.toasts(), QStringList{"Calling to record your busy greeting. Speak after the tone, then press #."});

    // With that call listed, another recording is refused.
    testing::FakeUserAgent *second = s.agents().agent(1);
    second->callEvent(second->lastCall, sipua::CallState::CallInitiation, sipua::Originator::Local);
    QTRY_VERIFY(s.c->read(currentCallProvider));
    s.model.record(0);
    QCOMPARE(s.toasts().last(), QStringLiteral("error: Finish your current call first."));
    QVERIFY(s.agents().records.at(0)->callTargets.isEmpty());
  }

  void aRefusedCallShowsOnlyItsError() {
    Section s;
    QVERIFY(s.shown());
    s.agents().callsPossible = false;
    s.run.session.engine.registerAll();
    QTRY_VERIFY(s.row(0).recordable);
    s.model.record(0);
    const QStringList toasts = s.toasts();
    QCOMPARE(toasts.size(), 1);
    QVERIFY2(toasts.first().startsWith(QStringLiteral("error: ")), qPrintable(toasts.first()));
    QVERIFY(!toasts.first().contains(QStringLiteral("Calling to record")));
  }

  void removingAGreetingShowsTheDefaultAgain() {
    Section s;
    QVERIFY(s.shown());
    QVERIFY(s.row(0).removable);  // 1001's unavailable greeting is recorded
    s.model.remove(s.row(0).key);
    QTRY_VERIFY(!s.row(0).box.unavailableRecorded);
    QVERIFY(!s.row(0).removable);
    QVERIFY(s.row(0).subtitle.startsWith(QStringLiteral("Default")));

    phonesystem::ScriptedAnswer refusal;
    refusal.path = "/api/phone/voicemail-greetings";
    refusal.status = 409;
    refusal.body = R"({"error":"The greeting is in use."})";
    s.phone().script(refusal);
    s.model.remove(s.row(3).key);
    QTRY_COMPARE(s.toasts().value(0), QStringLiteral("error: The greeting is in use."));
    QVERIFY(s.row(3).box.busyRecorded);
  }

  // The list reloads while the dialog is open: the confirmation removes the greeting it asked
  // about, wherever its row went, and nothing once that greeting is no longer listed.
  void removalTakesTheGreetingTheDialogAskedAbout() {
    Section s;
    QVERIFY(s.shown());
    const QString asked = s.row(3).key;  // 1002's recorded busy greeting
    QVERIFY(s.row(3).removable);

    const auto answerWith = [&](const char *mailboxes) {
      phonesystem::ScriptedAnswer answer;
      answer.path = "/api/phone/voicemail-greetings";
      answer.body = QByteArray(R"({"mailboxes": [)") + mailboxes + "]}";
      s.phone().script(answer);
      s.c->invalidate(voicemailGreetingsProvider);
    };
    const char *sales = R"({"mailbox": "1002@office", "context": "sales/eu", "extension": "1002",
        "greetings": {"busy": {"recorded": true, "playable": true}}})";
    const char *sara = R"({"mailbox": "1001", "extension": "1001",
        "greetings": {"unavailable": {"recorded": true}, "busy": {"recorded": true}}})";
    answerWith((QByteArray(sales) + "," + sara).constData());
    QTRY_COMPARE(s.row(0).box.mailbox, QStringLiteral("1002@office"));

    s.phone().clearRequests();
    s.model.remove(asked);
    QTRY_COMPARE(s.posts().size(), qsizetype(1));
    const QByteArray body = s.posts().first();
    QVERIFY2(body.contains("\"1002@office\"") && body.contains("\"busy\"") && body.contains("\"sales/eu\""), body.constData());

    // Gone from the list (another device removed it): the confirmation removes nothing.
    answerWith(sara);
    QTRY_COMPARE(s.model.rows()->rowCount(), 2);
    s.phone().clearRequests();
    s.model.remove(asked);
    QTest::qWait(100);
    QCOMPARE(s.posts().size(), qsizetype(0));
  }

  void everyReloadForgetsTheCachedGreetingAudio() {
    Section s;
    QVERIFY(s.shown());
    const PhoneSession session = s.c->read(sessionProvider).valueOrNull()->value();
    const ClipSource source{*session.api, session.profile->username};
    const QString file = ClipPlayer::cacheFile(s.c->read(clipCacheFolderProvider), source, greetingClipId(s.row(0).box, s.row(0).kind));
    QVERIFY(QDir().mkpath(QFileInfo(file).path()));
    QFile stale(file);
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.write("old audio");
    stale.close();
    s.c->invalidate(voicemailGreetingsProvider);
    QTRY_VERIFY(!QFile::exists(file));
  }
};

TAVU_TEST_MAIN(GreetingsSectionTest)
#include "greetings_section_test.moc"
