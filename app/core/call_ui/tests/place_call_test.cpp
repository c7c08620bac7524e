// Where placeCall sends a number: the active sender's line and caller ID, or the line and caller
// ID a caller names, or the engine's first registered line; and what a refused call leaves behind.
#include "core/call_ui/place_call.h"
#include "tests/suites/test_suite.h"

#include "core/session/tests/fixed_sender.h"
#include "core/sip/sip_providers.h"
#include "core/widgets/toasts.h"
#include "core/sip/tests/engine_fixture.h"

#include <QTest>

namespace tavu {
namespace {

using namespace tavu::testing;

// A test line gets extension 1000 + id. A null prefix gives the line no caller IDs. Any other
// prefix gives it one caller ID whose number ends in the id.
PhoneLine line(std::int64_t id, const QString &callerPrefix) {
  PhoneLine l;
  l.id = id;
  l.extension = QString::number(1000 + id);
  if (!callerPrefix.isNull()) l.callerIds = {CallerId{QStringLiteral("021555000") + QString::number(id), callerPrefix}};
  return l;
}

// The text of the single error toast a refused call must leave.
const QString kRefused = QStringLiteral("The call could not be placed: your line is not connected.");

}  // namespace

class PlaceCallTest : public QObject {
  Q_OBJECT

 private slots:
  // The toast host is attached once for the whole run, so refusals add rows to Toasts that the
  // test can count.
  void initTestCase() { Toasts::instance().attachHost(); }

  void targets_data() {
    QTest::addColumn<int>("senderLine");  // 0: no sender
    QTest::addColumn<QString>("senderPrefix");  // null: the sender has no caller ID
    QTest::addColumn<bool>("firstRegistered");  // the second line is always registered
    QTest::addColumn<int>("lineId");  // 0: none named
    QTest::addColumn<QString>("callerPrefix");  // null: no caller ID named
    QTest::addColumn<QString>("number");
    QTest::addColumn<int>("calledOn");  // 0: nothing placed
    QTest::addColumn<QString>("dialled");
    const QString none;
    QTest::newRow("a line without caller IDs: the number unchanged on it")
        << 1 << none << true << 0 << none << "1003" << 1 << "1003";
    QTest::newRow("the sender's prefix goes in front of a national number")
        << 1 << "*12" << true << 0 << none << "09121234567" << 1 << "*1209121234567";
    QTest::newRow("a short extension is dialled unchanged")
        << 1 << "*12" << true << 0 << none << "1003" << 1 << "1003";
    QTest::newRow("a record's line and caller ID beat the active sender")
        << 1 << "*12" << true << 2 << "*34" << "09121234567" << 2 << "*3409121234567";
    QTest::newRow("a greeting code on the mailbox's line, without any prefix")
        << 1 << "*12" << true << 2 << none << "*971" << 2 << "*971";
    QTest::newRow("no sender: the number unchanged on the first registered line")
        << 0 << none << false << 0 << none << "09121234567" << 2 << "09121234567";
    QTest::newRow("the sender's line is not registered: refused")
        << 1 << none << false << 0 << none << "1003" << 0 << "";
  }
  void targets() {
    QFETCH(int, senderLine);
    QFETCH(QString, senderPrefix);
    QFETCH(bool, firstRegistered);
    QFETCH(int, lineId);
    QFETCH(QString, callerPrefix);
    QFETCH(QString, number);
    QFETCH(int, calledOn);
    QFETCH(QString, dialled);

    FakeAgents agents;
    const SipServiceDeps deps = fakeEngineDeps(agents, std::make_shared<ManualClock>());
    std::optional<Sender> sender;
    if (senderLine) {
      const PhoneLine l = line(senderLine, senderPrefix);
      // The sender carries the first caller ID of its line, or none when the line has none.
      sender = Sender{l, l.callerIds.isEmpty() ? std::nullopt : std::optional<CallerId>(l.callerIds.first())};
    }
    // The engine dependencies and the active-line provider are replaced. The sender is fixed for
    // this row, or empty when senderLine is 0.
    state::Container c({sipServiceDepsProvider.overrideWith([deps](state::Ref &) { return deps; }),
                        activeLineProvider.overrideWith([sender] { return std::make_unique<FixedSender>(sender); })});
    SipService *service = c.read(sipServiceProvider);
    auto task = service->connect({account(1, QStringLiteral("alice")), account(2, QStringLiteral("bob"))});
    QVERIFY(!finish(task));
    if (firstRegistered) agents.agent(0)->registration(sipua::RegistrationState::Registered);
    agents.agent(1)->registration(sipua::RegistrationState::Registered);

    // Toasts is one instance shared by every row, so only the rows added by this call are counted.
    const int toastsBefore = Toasts::instance().rowCount();
    std::optional<CallerId> callerId;
    if (!callerPrefix.isNull()) callerId = CallerId{QStringLiteral("02155500099"), callerPrefix};
    const bool placed = placeCall(c, number, lineId ? std::optional<std::int64_t>(lineId) : std::nullopt, callerId);

    QCOMPARE(placed, calledOn != 0);
    // Each agent must hold exactly one target, "sip:" + dialled + "@pbx.example.test", when it
    // placed the call, and none otherwise.
    for (int i = 0; i < 2; ++i) {
      const QStringList expected = calledOn == i + 1 ? QStringList{QStringLiteral("sip:") + dialled + QStringLiteral("@pbx.example.test")}
                                                     : QStringList{};
      QCOMPARE(agents.records[size_t(i)]->callTargets, expected);
    }
    // A refusal shows one error toast; a placed call none.
    const int toasts = Toasts::instance().rowCount();
    QCOMPARE(toasts - toastsBefore, placed ? 0 : 1);
    if (!placed) {
      // The newest row is the refusal, and it must be flagged as an error.
      const QModelIndex last = Toasts::instance().index(toasts - 1);
      QCOMPARE(last.data(Toasts::MessageRole).toString(), kRefused);
      QVERIFY(last.data(Toasts::ErrorRole).toBool());
    }
  }
};

}  // namespace tavu

TAVU_TEST_GUILESS_MAIN(tavu::PlaceCallTest)
#include "place_call_test.moc"
