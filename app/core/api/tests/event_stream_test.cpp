// The connect loop of the event stream against the test telephone system on loopback, with the
// waits between attempts on a manual clock: the back-off, its reset, the resent last id, the final
// 401, broken bodies, restarts and cancelling.

#include "core/api/tavu_api.h"
#include "platform/timing/testing/manual_clock.h"
#include "tests/suites/test_suite.h"
#include "tools/phone-system/phone_system.h"

#include <QRegularExpression>
#include <QTest>

#include <chrono>
#include <memory>
#include <vector>

using namespace tavu;
using phonesystem::Delivery;
using phonesystem::PhoneSystem;
using phonesystem::ScriptedAnswer;
using std::chrono::milliseconds;
using Waits = std::vector<milliseconds>;

namespace {

const QByteArray kPath = "/api/phone/events";

struct Fixture {
  PhoneSystem system;
  std::shared_ptr<testing::ManualClock> clock = std::make_shared<testing::ManualClock>();
  QString token;
  std::unique_ptr<EventStream> stream;
  QStringList topics;
  QList<TavuApiException> failures;

  explicit Fixture(qsizetype maxLine = EventStreamParser::kMaxLineLength) {
    if (!system.start()) qFatal("%s", qPrintable(system.errorString()));
    token = system.issueToken();
    TavuApi api(system.address(), token);
    stream = api.events({clock, maxLine});
    QObject::connect(stream.get(), &EventStream::topic, [this](const QString &name) { topics.append(name); });
    QObject::connect(stream.get(), &EventStream::failed,
                     [this](const TavuApiException &error) { failures.append(error); });
  }
  void fail(int status) { system.script({.path = kPath, .status = status}); }
  int attempts() const {
    return int(std::count_if(system.requests().begin(), system.requests().end(),
                             [](const auto &request) { return request.path == kPath; }));
  }
};

// Waits until the loop sleeps: true when it waits exactly `delay` (and nothing else).
bool waitsFor(Fixture &f, milliseconds delay) {
  return QTest::qWaitFor([&] { return !f.clock->pendingDelays().empty(); }, 5000) && f.clock->pendingDelays() == Waits{delay};
}

}  // namespace

class EventStreamTest : public QObject {
  Q_OBJECT

 private slots:
  // 503, a refused connection, 503: 2, 4 and 8 s; then a 200 whose connection drops: 2 s again.
  void backsOffAndStartsOverAfterAnAnswer() {
    Fixture f;
    f.fail(503);
    f.stream->start();
    QVERIFY(waitsFor(f, milliseconds(2000)));
    QVERIFY(f.system.setListening(false));
    f.clock->advance(milliseconds(2000));
    QVERIFY(waitsFor(f, milliseconds(4000)));
    QVERIFY(f.system.setListening(true));
    f.fail(503);
    f.clock->advance(milliseconds(4000));
    QVERIFY(waitsFor(f, milliseconds(8000)));
    QVERIFY(f.topics.isEmpty());
    QCOMPARE(f.attempts(), 2);  // the refused one never arrived
    f.clock->advance(milliseconds(8000));
    QTRY_COMPARE(f.system.openEventStreams(), 1);
    QTRY_COMPARE(f.topics, QStringList{"connected"});
    QVERIFY(f.clock->pendingDelays().empty());
    f.system.dropEventStreams();
    QVERIFY(waitsFor(f, milliseconds(2000)));
    f.clock->advance(milliseconds(1999));
    QTest::qWait(20);
    QCOMPARE(f.attempts(), 3);  // not before the 2 s are up
    f.clock->advance(milliseconds(1));
    QTRY_COMPARE(f.topics, (QStringList{"connected", "connected"}));
    QCOMPARE(f.attempts(), 4);
    QVERIFY(f.failures.isEmpty());
  }

  void theWaitStopsGrowingAtOneMinute() {
    Fixture f;
    for (int i = 0; i < 8; ++i) f.fail(i % 2 ? 500 : 404);
    f.stream->start();
    for (const int seconds : {2, 4, 8, 16, 32, 60, 60, 60}) {
      QVERIFY2(waitsFor(f, milliseconds(seconds * 1000)), qPrintable(QString::number(seconds)));
      f.clock->advance(milliseconds(seconds * 1000));
    }
    QTRY_COMPARE(f.topics, QStringList{"connected"});
    QCOMPARE(f.attempts(), 9);
  }

  // A body that simply ends is a connection that is over: the next attempt follows 2 s later.
  void aScriptedBodyIsReadAndTheLastIdIsSentAgain() {
    Fixture f;
    f.system.script({.path = kPath, .body = "id: 41\nevent: calls\n\nevent: status\ndata: x\n", .contentType = "text/event-stream"});
    f.stream->start();
    QVERIFY(waitsFor(f, milliseconds(2000)));
    QCOMPARE(f.topics, (QStringList{"connected", "calls"}));  // the unfinished "status" is dropped
    QCOMPARE(f.stream->lastEventId(), std::optional<QString>("41"));
    f.clock->advance(milliseconds(2000));
    QTRY_COMPARE(f.system.openEventStreams(), 1);

    const auto &first = f.system.requests().at(0);
    const auto &second = f.system.requests().at(1);
    QCOMPARE(first.method, QByteArray("GET"));
    QCOMPARE(first.header("Accept"), QByteArray("text/event-stream"));
    QCOMPARE(first.header("Authorization"), "Bearer " + f.token.toUtf8());
    QVERIFY(!first.hasHeader("Last-Event-ID"));
    QVERIFY(!first.hasHeader("X-Tavu-Language"));
    QVERIFY(!first.hasHeader("Content-Type"));
    QCOMPARE(second.header("Last-Event-ID"), QByteArray("41"));
  }

  void liveEventsInPiecesAndTheIdAcrossADrop() {
    Fixture f;
    f.stream->start();
    QTRY_COMPARE(f.system.openEventStreams(), 1);
    f.system.sendEvent(QStringLiteral("voicemail"), QStringLiteral("7"));
    f.system.writeEventStreams("event: ca");
    QTRY_COMPARE(f.topics, (QStringList{"connected", "voicemail"}));
    f.system.writeEventStreams("lls\r");
    f.system.writeEventStreams("\n\r\n");
    QTRY_COMPARE(f.topics, (QStringList{"connected", "voicemail", "calls"}));
    f.system.dropEventStreams();
    QVERIFY(waitsFor(f, milliseconds(2000)));
    f.clock->advance(milliseconds(2000));
    QTRY_COMPARE(f.attempts(), 2);
    QCOMPARE(f.system.requests().last().header("Last-Event-ID"), QByteArray("7"));
  }

  // The loop closes a connection whose body it cannot read and treats it as a failed attempt.
  void brokenBodiesEndTheConnection_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("malformed text") << QByteArray("event: a\n\nevent: \xC3\x28\n\n");
    QTest::newRow("an overlong line") << QByteArray("event: a\n\ndata: ") + QByteArray(200, 'x');
  }
  void brokenBodiesEndTheConnection() {
    QFETCH(QByteArray, bytes);
    Fixture f(64);
    f.stream->start();
    QTRY_COMPARE(f.system.openEventStreams(), 1);
    f.system.writeEventStreams(bytes);
    QVERIFY(waitsFor(f, milliseconds(2000)));
    QTRY_COMPARE(f.system.openEventStreams(), 0);
    QCOMPARE(f.topics, (QStringList{"connected", "a"}));
  }

  // However the server words its refusal: a plain 401, or one that asks for credentials, which the
  // HTTP client must not answer nor wait on.
  void signedOutIsFinal_data() {
    QTest::addColumn<QByteArray>("challenge");
    QTest::newRow("the token revoked") << QByteArray();
    QTest::newRow("a bearer challenge") << QByteArray("Bearer realm=\"phone\", error=\"invalid_token\"");
    QTest::newRow("a basic challenge") << QByteArray("Basic realm=\"phone\"");
  }
  void signedOutIsFinal() {
    QFETCH(QByteArray, challenge);
    // The refused reply is ended without a second error for the HTTP client.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("QNetworkReplyImplPrivate::error")));
    Fixture f;
    if (challenge.isEmpty()) f.system.revokeTokens();
    else f.system.script({.path = kPath, .status = 401, .headers = {{"WWW-Authenticate", challenge}}});
    f.stream->start();
    QTRY_COMPARE(f.failures.size(), 1);
    QCOMPARE(f.failures[0].error(), QStringLiteral("Signed out"));
    QCOMPARE(f.failures[0].statusCode(), std::optional<int>(401));
    QVERIFY(f.stream->stopped());
    QVERIFY(f.clock->pendingDelays().empty());
    f.clock->advance(milliseconds(120000));
    f.stream->reconnectNow();
    QTest::qWait(50);
    QCOMPARE(f.attempts(), 1);
    QVERIFY(f.topics.isEmpty());
    QCOMPARE(f.failures.size(), 1);
  }

  // After failures the loop would wait a long time: a restart connects at once, from 2 s again.
  void reconnectNowSkipsTheWait() {
    Fixture f;
    for (int i = 0; i < 4; ++i) f.fail(503);
    f.stream->start();
    for (const int seconds : {2, 4, 8}) {
      QVERIFY(waitsFor(f, milliseconds(seconds * 1000)));
      f.clock->advance(milliseconds(seconds * 1000));
    }
    QVERIFY(waitsFor(f, milliseconds(16000)));
    f.stream->reconnectNow();
    QVERIFY(f.clock->pendingDelays().empty());
    QTRY_COMPARE(f.topics, QStringList{"connected"});
    QCOMPARE(f.attempts(), 5);

    // A connection that looks open is replaced by a new one.
    f.stream->reconnectNow();
    QTRY_COMPARE(f.topics, (QStringList{"connected", "connected"}));
    QTRY_COMPARE(f.system.openEventStreams(), 1);
    QCOMPARE(f.attempts(), 6);
  }

  void destroyingTheStreamLeavesNoConnection_data() {
    QTest::addColumn<bool>("whileWaiting");
    QTest::newRow("connected") << false;
    QTest::newRow("waiting") << true;
  }
  void destroyingTheStreamLeavesNoConnection() {
    QFETCH(bool, whileWaiting);
    Fixture f;
    if (whileWaiting) f.fail(503);
    f.stream->start();
    if (whileWaiting) QVERIFY(waitsFor(f, milliseconds(2000)));
    else QTRY_COMPARE(f.system.openEventStreams(), 1);
    f.stream.reset();
    QTRY_COMPARE(f.system.openEventStreams(), 0);
    QVERIFY(f.clock->pendingDelays().empty());
    f.clock->advance(milliseconds(60000));
    QTest::qWait(50);
    QCOMPARE(f.attempts(), 1);
  }
};

TAVU_TEST_GUILESS_MAIN(EventStreamTest)
#include "event_stream_test.moc"
