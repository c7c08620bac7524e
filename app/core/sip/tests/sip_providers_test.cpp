// The providers of the engine: status and calls streams, the current call, the connection log,
// the dial history and its file, and the end-reason texts.

#include "core/l10n/translation.h"
#include "core/sip/call_target.h"
#include "core/sip/ended_text.h"
#include "core/sip/sip_providers.h"
#include "engine_fixture.h"
#include "tests/suites/test_metatypes.h"
#include "tests/suites/test_suite.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

using namespace tavu;
using namespace tavu::testing;
using sipua::CallState;
using sipua::Originator;
using sipua::RegistrationState;
using OptText = std::optional<QString>;

namespace {
// A container whose engine runs on fake agents and a fake clock, with the dial history in a
// temporary folder.
struct ProvidersFixture {
  FakeAgents agents;
  // The clock starts at 09:30:05, the time that stamps every log line below; advancing it 62 s
  // gives 09:31:07.
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(QDateTime(QDate(2026, 3, 1), QTime(9, 30, 5)));
  // Members are destroyed in reverse order, so the container below, and with it the engine, goes
  // before this folder and its history file are removed.
  QTemporaryDir folder;
  std::unique_ptr<state::Container> container;

  ProvidersFixture() { makeContainer(); }
  void makeContainer() {
    // The old container, if any, is destroyed before the new one is built.
    container.reset();
    // The deps are built once and captured by value, so every read of the deps provider hands the
    // engine the same fake agents and clock.
    const SipServiceDeps deps = fakeEngineDeps(agents, clock);
    // Besides the engine deps, the dial history folder is pointed at the temporary folder, so
    // history reads and saves stay inside it.
    container = std::make_unique<state::Container>(QList<state::Override>{
        sipServiceDepsProvider.overrideWith([deps](state::Ref &) { return deps; }),
        dialHistoryFolderProvider.overrideWithValue(folder.path())});
  }
  SipService *service() { return container->read(sipServiceProvider); }
  // The connect task is finished before the newest fake agent reports Registered.
  void connectRegistered() {
    auto task = service()->connect({account(1, QStringLiteral("alice"), QStringLiteral("Office"))});
    finish(task);
    agents.last()->registration(RegistrationState::Registered);
  }
  // The call goes through the service; then the newest agent's last fake call reports a local
  // CallInitiation, and the flush lets the providers take the event in before the test reads them.
  std::shared_ptr<FakeCall> dial(const QString &number) {
    service()->call(number);
    agents.last()->callEvent(agents.last()->lastCall, CallState::CallInitiation, Originator::Local);
    container->flush();
    return agents.last()->lastCall;
  }
  // The remote side ends the call with the cause name "Terminated", and dismissEnded takes it off
  // the list at once rather than after the wait seen in callsAndCurrentCall.
  void end(const std::shared_ptr<sipua::Call> &call) {
    agents.last()->callEvent(call, CallState::Ended, Originator::Remote, {std::nullopt, std::nullopt, QStringLiteral("Terminated")});
    service()->dismissEnded(call->id());
    container->flush();
  }
  QString historyPath() const { return folder.filePath(DialHistory::fileName()); }
  // Raw bytes let a test plant any content before the history is first read; a failed open makes
  // QVERIFY return from this helper only, with the failure still recorded.
  void writeHistoryFile(const QByteArray &bytes) {
    QFile file(historyPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  // History tests plant the file first and compare it with this read, which shows the file is
  // loaded when the provider is built.
  QStringList history() { return container->read(dialHistoryProvider); }
};
}  // namespace

class SipProvidersTest : public QObject {
  Q_OBJECT
 private slots:
  // With fireImmediately the listener gets the current status as it subscribes; the later agent
  // event reaches it without a flush.
  void statusStreamStartsWithTheCurrentStatus() {
    ProvidersFixture f;
    f.connectRegistered();
    QList<SipStatus> seen;
    // The subscription is held in sub for the whole test, and the listener appends into the local
    // list it captures by reference.
    auto sub = f.container->listen(sipStatusProvider, [&](const state::AsyncValue<SipStatus> &v) { seen.append(v.value()); },
                                   {.fireImmediately = true});
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].registration, RegistrationStatus::registered);
    f.agents.last()->registration(RegistrationState::Unregistered);
    QCOMPARE(seen.size(), 2);
    QCOMPARE(seen[1].registration, RegistrationStatus::unregistered);
  }

  // The current call is the oldest listed call, including one that has ended, until it leaves the
  // list.
  void callsAndCurrentCall() {
    ProvidersFixture f;
    f.connectRegistered();
    auto first = f.dial(QStringLiteral("1003"));
    QCOMPARE(f.container->read(callsProvider).value().size(), 1);
    auto second = f.dial(QStringLiteral("1004"));
    QCOMPARE(f.container->read(callsProvider).value().size(), 2);
    // The oldest listed call, also once it ended, until it is removed.
    QCOMPARE(f.container->read(currentCallProvider)->id, first->id());
    // The first call ends with an empty cause, but it stays listed and current, now in the ended
    // phase.
    f.agents.last()->callEvent(first, CallState::Ended, Originator::Remote, {});
    f.container->flush();
    QCOMPARE(f.container->read(currentCallProvider)->phase, CallPhase::ended);
    // Two seconds on the clock is enough for the ended first call to leave the list, so the second
    // call becomes current.
    f.clock->advance(std::chrono::seconds(2));
    f.container->flush();
    QCOMPARE(f.container->read(currentCallProvider)->id, second->id());
    f.end(second);
    QVERIFY(!f.container->read(currentCallProvider));
  }

  // The listener's first value is the list as it stood when it subscribed: one call, dialed before
  // the listen.
  void callsStreamStartsWithACopyOfTheList() {
    ProvidersFixture f;
    f.connectRegistered();
    f.dial(QStringLiteral("1003"));
    QList<int> sizes;
    auto sub = f.container->listen(callsProvider, [&](const state::AsyncValue<QList<CallInfo>> &v) { sizes.append(v.value().size()); },
                                   {.fireImmediately = true});
    QCOMPARE(sizes, QList<int>{1});
  }

  void logStartsEmptyAndStampsEachLine() {
    ProvidersFixture f;
    f.connectRegistered();  // written before the log exists: not kept
    QVERIFY(f.container->read(sipLogProvider).isEmpty());
    // 09:30:05 plus 62 s gives the 09:31:07 stamp; the bare number is expanded to a SIP address on
    // the account's domain, and the line names the account "Office".
    f.clock->advance(std::chrono::seconds(62));
    f.service()->call(QStringLiteral("1003"));
    QCOMPARE(f.container->read(sipLogProvider),
             QStringList{QStringLiteral("09:31:07  Calling sip:1003@pbx.example.test on Office")});
  }

  // The log is read first so that it exists before the calls; with no connect, each call logs a
  // "Cannot call" line at the unmoved 09:30:05.
  void logKeepsTheNewest200() {
    ProvidersFixture f;
    f.container->read(sipLogProvider);
    for (int i = 1; i <= 201; ++i) f.service()->call(QString::number(i));  // "Cannot call <i>: not registered"
    const auto lines = f.container->read(sipLogProvider);
    // Of 201 lines, only the newest 200 are kept, so "Cannot call 1" is gone and the list runs
    // from 2 to 201.
    QCOMPARE(lines.size(), 200);
    QCOMPARE(lines.first(), QStringLiteral("09:30:05  Cannot call 2: not registered"));
    QCOMPARE(lines.last(), QStringLiteral("09:30:05  Cannot call 201: not registered"));
  }

  void historyAdd_data() {
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QStringList>("after");
    QTest::newRow("new on top") << QStringList{"1002"} << "1003" << QStringList{"1003", "1002"};
    QTest::newRow("repeat moves to the top") << QStringList{"1002", "1003", "1004"} << "1004" << QStringList{"1004", "1002", "1003"};
    QTest::newRow("trimmed") << QStringList{"1003"} << "  1003 " << QStringList{"1003"};
    QTest::newRow("blank changes nothing") << QStringList{"1002"} << "   " << QStringList{"1002"};
    QStringList full;
    // full holds 1050 down to 1001, 50 entries, newest first; adding 2000 makes 51, so 1001 drops
    // and the result is 2000 followed by 1050 to 1002.
    for (int i = 50; i >= 1; --i) full.append(QString::number(1000 + i));
    QStringList dropped = QStringList{"2000"} + full.mid(0, 49);
    QTest::newRow("51st drops the oldest") << full << "2000" << dropped;
    // One character past kMaxTargetLength is refused and leaves the list as it was.
    QTest::newRow("longer than a number or SIP address can be: not kept")
        << QStringList{"1002"} << QString(kMaxTargetLength + 1, u'1') << QStringList{"1002"};
  }
  // Each row seeds the history through the file, adds one number through the provider's notifier
  // and checks the list in memory.
  void historyAdd() {
    QFETCH(QStringList, before);
    QFETCH(QString, number);
    QFETCH(QStringList, after);
    ProvidersFixture f;
    f.writeHistoryFile(QJsonDocument(QJsonArray::fromStringList(before)).toJson());
    QCOMPARE(f.history(), before);
    f.container->notifier(dialHistoryProvider).add(number);
    QCOMPARE(f.history(), after);
    // When the list changed, reading the file back shows that the change was saved.
    if (after != before) QCOMPARE(readDialHistory(f.historyPath()), after);
  }

  void historyLoad_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("loaded");
    QTest::newRow("texts in order") << QByteArray(R"(["1003","1002"])") << QStringList{"1003", "1002"};
    // Non-string items are skipped while the strings keep their order.
    QTest::newRow("other items skipped") << QByteArray(R"(["1003",12,null,{"a":1},"1002"])") << QStringList{"1003", "1002"};
    // An object, text that is not JSON and an empty file each load as an empty history.
    QTest::newRow("not an array") << QByteArray(R"({"numbers":["1003"]})") << QStringList{};
    QTest::newRow("not JSON") << QByteArray("10031002") << QStringList{};
    QTest::newRow("empty file") << QByteArray() << QStringList{};
    // A 25000-character entry is skipped on load, and the entries around it are kept.
    QTest::newRow("an entry longer than a SIP address can be is skipped")
        << QByteArray("[\"1003\",\"" + QByteArray(25000, '1') + "\",\"1002\"]") << QStringList{"1003", "1002"};
  }
  void historyLoad() {
    QFETCH(QByteArray, file);
    QFETCH(QStringList, loaded);
    ProvidersFixture f;
    f.writeHistoryFile(file);
    QCOMPARE(f.history(), loaded);
  }

  // With no file the history starts empty; once the folder is removed the save cannot succeed, yet
  // the added number is still listed in memory.
  void historyWithoutFileOrFolder() {
    ProvidersFixture f;
    QVERIFY(f.history().isEmpty());
    QVERIFY(f.folder.remove());
    f.container->notifier(dialHistoryProvider).add(QStringLiteral("1003"));  // cannot save: still listed
    QCOMPARE(f.history(), QStringList{QStringLiteral("1003")});
  }

  // Two adds produce a compact JSON array, newest first, and the folder ends up holding only the
  // history file.
  void savedAtomicallyAsAJsonArray() {
    ProvidersFixture f;
    f.container->notifier(dialHistoryProvider).add(QStringLiteral("1003"));
    f.container->notifier(dialHistoryProvider).add(QStringLiteral("1002"));
    QFile file(f.historyPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray(R"(["1002","1003"])"));
    QCOMPARE(QDir(f.folder.path()).entryList(QDir::Files), QStringList{DialHistory::fileName()});  // no temporary left
  }

  void outgoingCallsAreRecordedOnce() {
    ProvidersFixture f;
    f.connectRegistered();
    // The history is read before the call is placed, just as the log is read first in
    // logKeepsTheNewest200.
    f.history();
    auto call = f.dial(QStringLiteral("*1209121234567"));
    // The dialed "*12" prefix is stripped before the number is recorded.
    QCOMPARE(f.history(), QStringList{QStringLiteral("09121234567")});  // alias prefix already gone
    f.agents.last()->callEvent(call, CallState::Progress, Originator::Remote, {180, QStringLiteral("Ringing"), {}});
    f.agents.last()->callEvent(call, CallState::Confirmed);
    f.container->flush();
    // 1005 is put on top by hand; the later hold event then shows the call's number is not
    // recorded a second time, since 09121234567 stays below it.
    f.container->notifier(dialHistoryProvider).add(QStringLiteral("1005"));
    f.agents.last()->callEvent(call, CallState::Hold, Originator::Local);
    f.container->flush();
    QCOMPARE(f.history(), (QStringList{QStringLiteral("1005"), QStringLiteral("09121234567")}));  // not again
    f.end(call);
    // Dialing 1005, already on top, leaves the list unchanged.
    f.dial(QStringLiteral("1005"));
    QCOMPARE(f.history(), (QStringList{QStringLiteral("1005"), QStringLiteral("09121234567")}));
  }

  // Neither an incoming call nor an outgoing call whose number is only blanks adds anything to the
  // history.
  void incomingAndBlankCallsAreNotRecorded() {
    ProvidersFixture f;
    f.connectRegistered();
    f.history();
    auto incoming = f.agents.last()->incoming(QStringLiteral("in-1"), QStringLiteral("1002"));
    f.container->flush();
    f.end(incoming);
    f.agents.last()->callEvent(std::make_shared<FakeCall>(QStringLiteral("out-x"), sipua::CallDirection::Outgoing, QStringLiteral("  ")),
                               CallState::CallInitiation, Originator::Local);
    f.container->flush();
    QVERIFY(f.history().isEmpty());
  }

  // Matching ignores case and groups reasons into four texts; a full status text such as "486 Busy
  // Here" and a missing reason both fall back to "Call ended".
  void endedText_data() {
    QTest::addColumn<OptText>("reason");
    QTest::addColumn<QString>("text");
    QTest::newRow("busy") << OptText("Busy") << "Busy";
    QTest::newRow("busy, any case") << OptText("BUSY") << "Busy";
    QTest::newRow("rejected") << OptText("Rejected") << "Declined";
    QTest::newRow("declined") << OptText("declined") << "Declined";
    QTest::newRow("unavailable") << OptText("Unavailable") << "Not available";
    QTest::newRow("not found") << OptText("Not Found") << "Not available";
    QTest::newRow("address incomplete") << OptText("Address Incomplete") << "Not available";
    QTest::newRow("no answer") << OptText("No Answer") << "No answer";
    QTest::newRow("request timeout") << OptText("Request Timeout") << "No answer";
    QTest::newRow("canceled") << OptText("Canceled") << "Call ended";
    QTest::newRow("terminated") << OptText("Terminated") << "Call ended";
    QTest::newRow("status text") << OptText("486 Busy Here") << "Call ended";
    QTest::newRow("none") << OptText() << "Call ended";
  }
  void endedText() {
    QFETCH(OptText, reason);
    QFETCH(QString, text);
    // The language is set to English so the expected texts match.
    setCurrentLanguage(AppLanguage::en);
    QCOMPARE(tavu::endedText(reason), text);
  }

  void endedTextIsTranslated() {
    // English is restored before the compare, because a failing QCOMPARE returns at once and would
    // leave Persian set for the tests that follow.
    setCurrentLanguage(AppLanguage::fa);
    const auto shown = tavu::endedText(QStringLiteral("Busy"));
    setCurrentLanguage(AppLanguage::en);
    QCOMPARE(shown, QString::fromUtf8("مشغول"));
  }

  // Resetting the container deletes the engine, which nulls the QPointer and leaves the first fake
  // agent's record not alive.
  void engineIsDisposedWithItsContainer() {
    ProvidersFixture f;
    f.connectRegistered();
    QPointer<SipService> service = f.service();
    f.container.reset();
    QVERIFY(!service);
    QVERIFY(!f.agents.records[0]->alive);
  }
};

// The moc include is needed because the Q_OBJECT class is declared in this .cpp file.
TAVU_TEST_GUILESS_MAIN(SipProvidersTest)
#include "sip_providers_test.moc"
