// The API client against the test telephone system on loopback (in-process): what goes on the
// wire for every operation, how answers and failures become results and messages, the time
// limits (shortened), the audio rules and the encoding of path parts.

#include "core/api/json_type_error.h"
#include "core/api/network_error.h"
#include "core/api/tavu_api.h"
#include "core/api/tavu_api_exception.h"
#include "core/api/tests/wait_task.h"
#include "core/l10n/language.h"
#include "tests/suites/test_suite.h"
#include "tools/phone-system/phone_system.h"

#include <QTemporaryDir>
#include <QTcpServer>
#include <QTest>

#include <qcoro/qcorotask.h>

#include <functional>

using namespace tavu;
using phonesystem::Delivery;
using phonesystem::HttpRequest;
using phonesystem::PhoneSystem;
using phonesystem::ScriptedAnswer;

namespace {

using Call = std::function<QCoro::Task<>(const TavuApi &)>;

// One operation and what it must send.
struct Shape {
  const char *name;
  Call call;
  QByteArray method;
  QByteArray target;
  QByteArray body;  // exact bytes; empty for a GET
  bool signedIn = true;
  QByteArray answer;  // a scripted answer body; empty: the test system's own
};

template <typename T>
Call ignoring(std::function<QCoro::Task<T>(const TavuApi &)> operation) {
  return [operation](const TavuApi &api) -> QCoro::Task<> { co_await operation(api); };
}

const QList<Shape> &shapes() {
  static const QList<Shape> list = {
      {"login", ignoring<SignInResult>([](const TavuApi &a) { return a.login("sara", "tavu-test-password", "PC-1"); }),
       "POST", "/api/phone/login", R"({"username":"sara","password":"tavu-test-password","deviceName":"PC-1","platform":"windows"})", false},
      {"provision", ignoring<SignInResult>([](const TavuApi &a) { return a.provision("CODE-1234", "PC-1"); }),
       "POST", "/api/phone/provision", R"({"code":"CODE-1234","deviceName":"PC-1","platform":"windows"})", false},
      {"me", ignoring<PhoneProfile>([](const TavuApi &a) { return a.me(); }), "GET", "/api/phone/me", ""},
      {"logout", [](const TavuApi &a) { return a.logout(); }, "POST", "/api/phone/logout", "{}"},
      {"directory", ignoring<DirectoryResult>([](const TavuApi &a) { return a.directory(); }), "GET", "/api/phone/directory", ""},
      {"ownStatus", ignoring<OwnStatusResult>([](const TavuApi &a) { return a.ownStatus(); }), "GET", "/api/phone/status", ""},
      {"setStatus", [](const TavuApi &a) { return a.setStatus("dnd", 30); }, "POST", "/api/phone/status", R"({"status":"dnd","minutes":30})"},
      {"voicemails", ignoring<QList<Voicemail>>([](const TavuApi &a) { return a.voicemails(); }), "GET", "/api/phone/voicemails", ""},
      {"voicemailAction", [](const TavuApi &a) { return a.voicemailAction("vm-1", "mark_read"); }, "POST",
       "/api/phone/voicemails", R"({"id":"vm-1","action":"mark_read"})"},
      {"feedbackJson", ignoring<Json>([](const TavuApi &a) { return a.feedbackJson(); }), "GET", "/api/phone/feedback", ""},
      {"feedbackAction", [](const TavuApi &a) { return a.feedbackAction("fb-1", "delete"); }, "POST", "/api/phone/feedback",
       R"({"id":"fb-1","action":"delete"})"},
      {"voicemailGreetingMailboxes", ignoring<Json>([](const TavuApi &a) { return a.voicemailGreetingMailboxes(); }), "GET",
       "/api/phone/voicemail-greetings", ""},
      {"removeVoicemailGreeting", [](const TavuApi &a) { return a.removeVoicemailGreeting("default", "1001", "unavailable"); },
       "POST", "/api/phone/voicemail-greetings", R"({"action":"delete","context":"default","mailbox":"1001","kind":"unavailable"})"},
      {"history first page", ignoring<HistoryResult>([](const TavuApi &a) { return a.history({"1001"}); }), "GET",
       "/api/phone/history?offset=0", ""},
      {"history later page", ignoring<HistoryResult>([](const TavuApi &a) { return a.history({"1001"}, 3); }), "GET",
       "/api/phone/history?offset=3", ""},
      {"chatConversations", ignoring<Json>([](const TavuApi &a) { return a.chatConversations(); }), "GET",
       "/api/phone/inbox/conversations", ""},
      {"chatStart", ignoring<QString>([](const TavuApi &a) { return a.chatStart({"reza", "mina"}); }), "POST",
       "/api/phone/inbox/conversations", R"({"usernames":["reza","mina"]})"},
      {"chatMessages", ignoring<Json>([](const TavuApi &a) { return a.chatMessages("c-1"); }), "GET",
       "/api/phone/inbox/messages?conversation=c-1&after=0", ""},
      {"chatMessages encodes the id", ignoring<Json>([](const TavuApi &a) { return a.chatMessages("c 1&x=y"); }), "GET",
       "/api/phone/inbox/messages?conversation=c%201%26x%3Dy&after=0", "", true, R"({"messages":[]})"},
      {"chatSend", [](const TavuApi &a) { return a.chatSend("c-1", "سلام \"you\""); }, "POST", "/api/phone/inbox/messages",
       "{\"conversation\":\"c-1\",\"body\":\"سلام \\\"you\\\"\"}"},
      {"chatRead", [](const TavuApi &a) { return a.chatRead("c-1"); }, "POST", "/api/phone/inbox/read", R"({"conversation":"c-1"})"},
      {"updateDisplayName", ignoring<QString>([](const TavuApi &a) { return a.updateDisplayName("Sara A."); }), "POST",
       "/api/phone/profile", R"({"displayName":"Sara A."})"},
      {"deleteAvatar", [](const TavuApi &a) { return a.deleteAvatar(); }, "POST", "/api/phone/profile/avatar/delete", "{}"},
  };
  return list;
}

template <typename T>
T await(QCoro::Task<T> task) {
  return testing::waitTask(std::move(task));
}

// The API error an operation raised; fails the test when it raised none or another kind.
template <typename T>
std::optional<TavuApiException> apiError(QCoro::Task<T> task) {
  try {
    testing::waitTask(std::move(task));
  } catch (const TavuApiException &error) {
    return error;
  } catch (const std::exception &other) {
    qWarning() << "unexpected error kind:" << other.what();
    return std::nullopt;
  }
  qWarning() << "no error raised";
  return std::nullopt;
}

QByteArray sixHundredBytes() { return QByteArray(600, 'a'); }

}  // namespace

class TavuApiTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<PhoneSystem> system_;
  QString token_;

  TavuApi api(ApiLimits limits = {}) const { return TavuApi(system_->address(), token_, limits); }
  ApiLimits shortLimits() const {
    return ApiLimits{std::chrono::milliseconds(300), std::chrono::milliseconds(300), std::chrono::milliseconds(300)};
  }
  const HttpRequest &last() const { return system_->requests().back(); }

 private slots:
  void init() {
    setCurrentLanguage(AppLanguage::en);
    phonesystem::PhoneSystemOptions options;
    options.connectionCode = QStringLiteral("CODE-1234");
    options.wssUrl = QStringLiteral("ws://127.0.0.1:5999");
    system_ = std::make_unique<PhoneSystem>(options);
    QVERIFY2(system_->start(), qPrintable(system_->errorString()));
    token_ = system_->issueToken();
  }
  void cleanup() { system_.reset(); }

  void requestShape_data() {
    QTest::addColumn<int>("index");
    for (int i = 0; i < shapes().size(); ++i) QTest::newRow(shapes()[i].name) << i;
  }
  void requestShape() {
    QFETCH(int, index);
    const Shape &shape = shapes()[index];
    const TavuApi client(system_->address(), shape.signedIn ? std::optional<QString>(token_) : std::nullopt);
    if (!shape.answer.isEmpty()) system_->script({.body = shape.answer});
    try {
      await(shape.call(client));
    } catch (const std::exception &error) {
      QFAIL(error.what());
    }
    QCOMPARE(system_->requests().size(), 1);
    const HttpRequest &request = last();
    QCOMPARE(request.method, shape.method);
    QCOMPARE(request.target, shape.target);
    QCOMPARE(request.body, shape.body);
    QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
    QCOMPARE(request.header("Accept"), QByteArray("application/json"));
    QCOMPARE(request.header("X-Tavu-Language"), QByteArray("en"));
    if (shape.signedIn)
      QCOMPARE(request.header("Authorization"), "Bearer " + token_.toUtf8());
    else
      QVERIFY(!request.hasHeader("Authorization"));
  }

  void languageReadWhenSent() {
    const TavuApi client = api();
    await(client.ownStatus());
    setCurrentLanguage(AppLanguage::fa);
    await(client.ownStatus());
    QCOMPARE(system_->requests()[0].header("X-Tavu-Language"), QByteArray("en"));
    QCOMPARE(system_->requests()[1].header("X-Tavu-Language"), QByteArray("fa"));
  }

  void signInReadsTokenAndProfile() {
    const TavuApi anonymous(system_->address(), std::nullopt);
    const SignInResult result = await(anonymous.provision(QStringLiteral("CODE-1234"), QStringLiteral("PC-1")));
    QVERIFY(result.token.startsWith(QLatin1String("tok-")));
    QVERIFY(!result.profile.raw.contains("token"));
    QCOMPARE(result.profile.deviceName, QStringLiteral("PC-1"));
    QCOMPARE(result.profile.registrable().size(), 2);
    QCOMPARE(result.profile.registrable()[0].sip->wssUrl, QStringLiteral("ws://127.0.0.1:5999"));
    QCOMPARE(result.profile.registrable()[1].sip->username, QStringLiteral("1002"));
    // The issued token works.
    const PhoneProfile me = await(TavuApi(system_->address(), result.token).me());
    QCOMPARE(me.username, QStringLiteral("sara"));

    // A sign-in answer without what a sign-in needs is one the client cannot read.
    system_->script({.path = "/api/phone/login", .body = QByteArray(R"({"user":{}})")});
    const auto error = apiError(anonymous.login("a", "b", "c"));
    QVERIFY(error);
    QCOMPARE(error->error(), QStringLiteral("Unexpected response from %1.").arg(system_->address()));
  }

  void answersAreRead() {
    const TavuApi client = api();
    const DirectoryResult directory = await(client.directory());
    QVERIFY(directory.live);
    QCOMPARE(directory.people.size(), 3);
    QCOMPARE(directory.people[1].presence, Presence::occupied);

    HistoryResult page = await(client.history({"1001", "1002"}));
    QCOMPARE(page.calls.size(), 3);
    QCOMPARE(page.nextOffset, std::optional<std::int64_t>(3));
    page = await(client.history({"1001", "1002"}, *page.nextOffset + 3));
    QCOMPARE(page.calls.size(), 1);
    QCOMPARE(page.nextOffset, std::nullopt);

    system_->script({.path = "/api/phone/status", .body = QByteArray("{}")});
    const OwnStatusResult status = await(client.ownStatus());
    QCOMPARE(status.status, QStringLiteral("available"));
    QCOMPARE(status.until, 0);

    QCOMPARE(await(client.chatStart({"reza"})), QStringLiteral("c-new-1"));
    QCOMPARE(await(client.updateDisplayName(QStringLiteral("Sara A."))), QStringLiteral("Sara A."));
    QCOMPARE(await(client.voicemailGreetingMailboxes()).size(), 2u);
    QCOMPARE(await(client.chatMessages(QStringLiteral("c-1"))).size(), 2u);
  }

  // A reader's type error is not turned into an API error.
  void typeErrorsPassUnchanged_data() {
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("operation");
    QTest::newRow("profile without user") << QByteArray("/api/phone/me") << QByteArray(R"({"device":{}})") << 0;
    QTest::newRow("directory without people") << QByteArray("/api/phone/directory") << QByteArray(R"({"live":true})") << 1;
    QTest::newRow("history item not an object") << QByteArray("/api/phone/history") << QByteArray(R"({"calls":[1]})") << 2;
    QTest::newRow("nextOffset a text") << QByteArray("/api/phone/history") << QByteArray(R"({"calls":[],"nextOffset":"3"})") << 2;
    QTest::newRow("mailboxes item a text") << QByteArray("/api/phone/voicemail-greetings") << QByteArray(R"({"mailboxes":["x"]})") << 3;
    QTest::newRow("chat start without id") << QByteArray("/api/phone/inbox/conversations") << QByteArray(R"({"id":9})") << 4;
  }
  void typeErrorsPassUnchanged() {
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, body);
    QFETCH(int, operation);
    system_->script({.path = path, .body = body});
    const TavuApi client = api();
    bool typeError = false;
    try {
      switch (operation) {
        case 0: await(client.me()); break;
        case 1: await(client.directory()); break;
        case 2: await(client.history({})); break;
        case 3: await(client.voicemailGreetingMailboxes()); break;
        default: await(client.chatStart({"reza"})); break;
      }
    } catch (const JsonTypeError &) {
      typeError = true;
    } catch (const std::exception &other) {
      QFAIL(other.what());
    }
    QVERIFY(typeError);
  }

  void statusAndErrors_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("message");  // %1: the server address
    QTest::addColumn<int>("statusCode");   // -1: none
    QTest::addColumn<bool>("hasBody");
    QTest::newRow("500 with error text") << 500 << QByteArray(R"({"error":"Something broke.","code":7})") << "Something broke." << 500 << true;
    QTest::newRow("502 HTML page") << 502 << QByteArray("<html><body>Bad gateway</body></html>") << "Tavu returned 502." << 502 << false;
    QTest::newRow("404 error not a text") << 404 << QByteArray(R"({"error":5})") << "Tavu returned 404." << 404 << true;
    QTest::newRow("401 like any other") << 401 << QByteArray(R"({"error":"Signed out."})") << "Signed out." << 401 << true;
    QTest::newRow("400 JSON list") << 400 << QByteArray("[1]") << "Tavu returned 400." << 400 << false;
    QTest::newRow("200 JSON list") << 200 << QByteArray("[]") << "Unexpected response from %1." << -1 << false;
    QTest::newRow("200 empty") << 200 << QByteArray() << "Unexpected response from %1." << -1 << false;
    QTest::newRow("200 not UTF-8") << 200 << QByteArray("{\"a\":\"\xff\"}") << "Unexpected response from %1." << -1 << false;
    QTest::newRow("200 a number") << 200 << QByteArray("5") << "Unexpected response from %1." << -1 << false;
    QTest::newRow("204") << 204 << QByteArray() << "Unexpected response from %1." << -1 << false;
  }
  void statusAndErrors() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, message);
    QFETCH(int, statusCode);
    QFETCH(bool, hasBody);
    system_->script({.status = status, .body = body, .contentType = "text/html"});
    const auto error = apiError(api().logout());
    QVERIFY(error);
    QCOMPARE(error->error(), QString(message).replace(QLatin1String("%1"), system_->address()));
    QCOMPARE(error->statusCode(), statusCode < 0 ? std::nullopt : std::optional<int>(statusCode));
    QCOMPARE(error->body().has_value(), hasBody);
    if (hasBody) QCOMPARE(QByteArray::fromStdString(error->body()->dump()), body);
  }

  void unreachableServer() {
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    const QString server = QStringLiteral("http://127.0.0.1:%1").arg(port);
    const auto error = apiError(TavuApi(server, token_).me());
    QVERIFY(error);
    QCOMPARE(error->error(), QStringLiteral("Could not reach %1 (Connection refused).").arg(server));
    QCOMPARE(error->statusCode(), std::nullopt);
  }

  void connectionClosedWithoutAnswer() {
    // The network layer retries once on a fresh connection before it gives up.
    for (int i = 0; i < 3; ++i) system_->script({.delivery = Delivery::close});
    const auto error = apiError(api().me());
    QVERIFY(error);
    QVERIFY2(error->error().startsWith(QStringLiteral("Could not reach %1 (").arg(system_->address())), qPrintable(error->error()));
    QVERIFY(error->error().endsWith(QLatin1String(").")));
  }

  // A plain host and port is tried over TLS; a server that speaks plain HTTP there fails the
  // handshake at once, and the message says so instead of waiting for the time-out.
  void tlsToAPlainServer() {
    const QString server = QStringLiteral("https://127.0.0.1:%1").arg(system_->port());
    const auto error = apiError(TavuApi(QStringLiteral("127.0.0.1:%1").arg(system_->port()), std::nullopt)
                                    .provision(QStringLiteral("CODE-1234"), QStringLiteral("PC-1")));
    QVERIFY(error);
    QVERIFY2(error->error().startsWith(QStringLiteral("Could not reach %1 (").arg(server)), qPrintable(error->error()));
    QVERIFY(error->error().endsWith(QLatin1String(").")));
    QVERIFY(system_->requests().isEmpty());
  }

  void jsonBodyCutShort() {
    system_->script({.path = "/api/phone/directory", .delivery = Delivery::drop});
    const auto error = apiError(api().directory());
    QVERIFY(error);
    // Either the network layer notices the close or the client sees the body fall short.
    QVERIFY2(error->error().startsWith(QStringLiteral("Could not reach %1 (Connection closed").arg(system_->address())),
             qPrintable(error->error()));
    QCOMPARE(error->statusCode(), std::nullopt);
  }

  void passwordOfTheAddressNeverShown() {
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    const auto error = apiError(TavuApi(QStringLiteral("http://ops:s3cret@127.0.0.1:%1").arg(port), token_).me());
    QVERIFY(error);
    QVERIFY2(!error->error().contains(QLatin1String("s3cret")), qPrintable(error->error()));
    // Nor the user name: the client's address carries no user information at all.
    QVERIFY2(error->error().startsWith(QStringLiteral("Could not reach http://127.0.0.1:%1 (").arg(port)),
             qPrintable(error->error()));
  }

  void timeLimits_data() {
    QTest::addColumn<int>("operation");  // 0: JSON request, 1: avatar upload, 2: audio download
    QTest::addColumn<int>("delayMs");
    QTest::addColumn<int>("delivery");
    QTest::addColumn<int>("trickleMs");
    QTest::addColumn<QString>("outcome");  // "ok", "timeout" (the API message), "network" (NetworkError)
    const int whole = int(Delivery::whole), trickle = int(Delivery::trickle), stall = int(Delivery::stall);
    QTest::newRow("JSON: headers too late") << 0 << 900 << whole << 0 << "timeout";
    QTest::newRow("JSON: headers in time") << 0 << 100 << whole << 0 << "ok";
    QTest::newRow("JSON: slow body keeps going") << 0 << 0 << trickle << 900 << "ok";
    QTest::newRow("JSON: stalled body") << 0 << 0 << stall << 0 << "timeout";
    QTest::newRow("avatar: answer too late") << 1 << 900 << whole << 0 << "timeout";
    QTest::newRow("avatar: in time") << 1 << 50 << whole << 0 << "ok";
    QTest::newRow("audio: body too slow") << 2 << 0 << trickle << 900 << "network";
    QTest::newRow("audio: stalled") << 2 << 0 << stall << 0 << "network";
    QTest::newRow("audio: in time") << 2 << 50 << whole << 0 << "ok";
  }
  void timeLimits() {
    QFETCH(int, operation);
    QFETCH(int, delayMs);
    QFETCH(int, delivery);
    QFETCH(int, trickleMs);
    QFETCH(QString, outcome);
    const QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("vm.wav"));
    ScriptedAnswer how{.delayMs = delayMs, .delivery = Delivery(delivery), .trickleMs = trickleMs};
    if (operation == 0) how.body = "{\"status\":\"busy\",\"until\":5,\"pad\":\"" + sixHundredBytes() + "\"}";
    system_->script(how);
    const TavuApi client = api(shortLimits());
    QString result;
    try {
      if (operation == 0) await(client.ownStatus());
      else if (operation == 1) await(client.uploadAvatar(QByteArray("\x89PNG\r\n\x1a\n", 8) + sixHundredBytes()));
      else await(client.downloadAudio(TavuApi::voicemailAudioPath("vm-1"), file));
      result = QStringLiteral("ok");
    } catch (const TavuApiException &error) {
      result = error.error() == QLatin1String("Tavu did not respond. Check your connection.") ? QStringLiteral("timeout")
                                                                                          : error.error();
      QCOMPARE(error.statusCode(), std::nullopt);
    } catch (const NetworkError &) {
      result = QStringLiteral("network");
    }
    QCOMPARE(result, outcome);
    if (operation == 2) QCOMPARE(QFile::exists(file), outcome == QLatin1String("ok"));
  }

  void audioRules_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");  // empty: the real answer
    QTest::addColumn<QString>("message");  // empty: written
    QTest::newRow("real voicemail") << 200 << QByteArray() << "";
    QTest::newRow("45 bytes are written") << 200 << QByteArray(45, 'x') << "";
    QTest::newRow("44 bytes are empty") << 200 << QByteArray(44, 'x') << "This recording is empty.";
    QTest::newRow("nothing") << 200 << QByteArray("") << "This recording is empty.";
    QTest::newRow("404 JSON error") << 404 << QByteArray(R"({"error":"This recording is gone."})") << "This recording is gone.";
    QTest::newRow("404 HTML") << 404 << QByteArray("<html>missing</html>") << "Audio is unavailable (404).";
    QTest::newRow("404 JSON without text error") << 404 << QByteArray(R"({"error":false})") << "Audio is unavailable (404).";
    QTest::newRow("206 is not 200") << 206 << QByteArray(100, 'x') << "Audio is unavailable (206).";
  }
  void audioRules() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, message);
    const QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("vm.wav"));
    ScriptedAnswer how{.status = status};
    if (!body.isEmpty() || QByteArray(QTest::currentDataTag()) == "nothing") how.body = body;
    system_->script(how);
    try {
      QCOMPARE(await(api().downloadAudio(TavuApi::voicemailAudioPath("vm-1"), file)), file);
      QVERIFY2(message.isEmpty(), "expected an error");
      QFile written(file);
      QVERIFY(written.open(QIODevice::ReadOnly));
      QCOMPARE(written.readAll(), body.isEmpty() ? system_->voicemailAudio("vm-1") : body);
    } catch (const TavuApiException &error) {
      QCOMPARE(error.error(), message);
      QCOMPARE(error.statusCode(), status == 200 ? std::nullopt : std::optional<int>(status));
      QVERIFY(!QFile::exists(file));
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), message.isEmpty() ? 1 : 0);
  }

  // A download that breaks off leaves nothing behind, and keeps a file that was there untouched.
  void audioDropMidBody() {
    const QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("rec.wav"));
    {
      QFile old(file);
      QVERIFY(old.open(QIODevice::WriteOnly));
      old.write("old");
    }
    system_->script({.delivery = Delivery::drop});
    QVERIFY_THROWS_EXCEPTION(NetworkError, await(api().downloadAudio(TavuApi::recordingAudioPath("1765090000.7", "in"), file)));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"rec.wav"});
    QFile old(file);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("old"));
  }

  void audioRequestCarriesJsonHeadersAndEncodedParts() {
    const QTemporaryDir dir;
    const QString path = TavuApi::voicemailGreetingAudioPath("sales/eu", "1002@office", "busy");
    await(api().downloadAudio(path, dir.filePath("g.wav")));
    QCOMPARE(last().method, QByteArray("GET"));
    QCOMPARE(last().target, QByteArray("/api/phone/voicemail-greetings/sales%2Feu/1002%40office/busy/audio"));
    QCOMPARE(last().header("Content-Type"), QByteArray("application/json"));
    QCOMPARE(last().header("Authorization"), "Bearer " + token_.toUtf8());
    QVERIFY(last().body.isEmpty());
  }

  void uploadAvatar() {
    const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + "pixels";
    QCOMPARE(await(api().uploadAvatar(png)), 1);
    QCOMPARE(last().method, QByteArray("POST"));
    QCOMPARE(last().target, QByteArray("/api/phone/profile/avatar"));
    QCOMPARE(last().header("Content-Type"), QByteArray("image/png"));
    QCOMPARE(last().header("Accept"), QByteArray("application/json"));
    QCOMPARE(last().body, png);

    system_->script({.body = QByteArray("not json")});
    QCOMPARE(await(api().uploadAvatar(png)), 0);

    // An error carries the status but not the body.
    const auto error = apiError(api().uploadAvatar("not a png"));
    QVERIFY(error);
    QCOMPARE(error->error(), QStringLiteral("That is not a PNG picture."));
    QCOMPARE(error->statusCode(), std::optional<int>(400));
    QVERIFY(!error->body());
    system_->script({.status = 413, .body = QByteArray("<html/>")});
    QCOMPARE(apiError(api().uploadAvatar(png))->error(), QStringLiteral("Tavu returned 413."));
  }

  // A redirect to another origin is not followed, so the token never reaches it.
  void noTokenToAnotherOrigin() {
    PhoneSystem other;
    QVERIFY(other.start());
    system_->script({.status = 302,
                     .body = QByteArray("{}"),
                     .headers = {{"Location", (other.address() + QStringLiteral("/api/phone/me")).toUtf8()}}});
    const auto error = apiError(api().me());
    QVERIFY(error);
    QVERIFY(other.requests().isEmpty());
  }

  void sameOriginRedirectIsFollowed() {
    system_->script({.status = 307, .body = QByteArray("{}"),
                     .headers = {{"Location", (system_->address() + QStringLiteral("/api/phone/status")).toUtf8()}}});
    const OwnStatusResult status = await(api().ownStatus());
    QCOMPARE(status.status, QStringLiteral("available"));
    QCOMPARE(system_->requests().size(), 2);
    QCOMPARE(last().header("Authorization"), "Bearer " + token_.toUtf8());
  }

  void requestsMayOverlap() {
    const TavuApi client = api();
    ScriptedAnswer slow{.path = "/api/phone/me", .delayMs = 150};
    system_->script(slow);
    auto first = client.me();
    auto second = client.directory();
    QCOMPARE(await(std::move(second)).people.size(), 3);
    QCOMPARE(await(std::move(first)).username, QStringLiteral("sara"));
  }

  // A handle may go while its request is in flight; the request still completes.
  void handleMayGoFirst() {
    auto task = [this] {
      const TavuApi client = api();
      return client.directory();
    }();
    QCOMPARE(await(std::move(task)).people.size(), 3);
  }
};

TAVU_TEST_GUILESS_MAIN(TavuApiTest)
#include "tavu_api_test.moc"
