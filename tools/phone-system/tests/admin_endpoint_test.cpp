// Scripting the test telephone system from another process: the loopback admin endpoint.

#include "tools/phone-system/phone_system.h"
#include "tests/suites/test_suite.h"

#include <QDateTime>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QFloat16>  // QCOMPARE weighs a json value against every overload, qfloat16 too
#include <QTest>

using namespace tavu::phonesystem;

// Each test starts its own PhoneSystem on a free port and talks to it over real HTTP, the way
// another process would.
class AdminEndpointTest : public QObject {
  Q_OBJECT

  QNetworkAccessManager network_;

  // Status and body of one request.
  std::pair<int, QByteArray> send(PhoneSystem &system, const QByteArray &method, const QString &path,
                                  const QByteArray &body = {}, const QString &token = {}) {
    QNetworkRequest request(QUrl(system.address() + path));
    // X-First is sent right after Content-Type, so the header-order test can find the two side by
    // side in the log.
    request.setRawHeader("Content-Type", "application/json");
    request.setRawHeader("X-First", "1");
    if (!token.isEmpty()) request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    // sendCustomRequest lets one helper send any method, including GET with an empty body.
    QNetworkReply *reply = network_.sendCustomRequest(request, method, body);
    QSignalSpy finished(reply, &QNetworkReply::finished);
    // Waits at most 5 seconds; a reply that finished already would never emit finished again.
    if (!reply->isFinished()) finished.wait(5000);
    // deleteLater only takes effect at the next event loop pass, so the reply can still be read
    // below.
    reply->deleteLater();
    // A connection closed before any answer has no status attribute, so the status reads as 0.
    return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
  }

  // The served JSON of an API path, read with a fresh token.
  Json served(PhoneSystem &system, const QString &path) {
    const auto [status, body] = send(system, "GET", path, {}, system.issueToken());
    // Any status but 200 returns a JSON null, and the comparisons that follow then fail.
    if (status != 200) return nullptr;
    return Json::parse(body.toStdString());
  }

  // A started system with one open event stream whose bytes collect in `received`.
  struct Watched {
    // The system lives inside the struct, so it outlasts the stream reply declared after it and
    // the whole set moves as one unique_ptr.
    explicit Watched(PhoneSystemOptions options) : system(std::move(options)) {}
    PhoneSystem system;
    QByteArray received;
    std::unique_ptr<QNetworkReply> stream;
  };
  std::unique_ptr<Watched> watched(PhoneSystemOptions options = {}) {
    auto watched = std::make_unique<Watched>(std::move(options));
    // A failed start or a stream that never opens returns null, which each test checks with
    // QVERIFY.
    if (!watched->system.start()) return nullptr;
    QNetworkRequest request(QUrl(watched->system.address() + "/api/phone/events"));
    request.setRawHeader("Authorization", "Bearer " + watched->system.issueToken().toUtf8());
    // The reply is kept so the stream stays open for the whole test.
    watched->stream.reset(network_.get(request));
    QObject::connect(watched->stream.get(), &QNetworkReply::readyRead, this,
                     [w = watched.get()] { w->received += w->stream->readAll(); });
    // Waits until the server counts the stream, so events sent afterwards reach it.
    if (!QTest::qWaitFor([&] { return watched->system.openEventStreams() == 1; }, 5000)) return nullptr;
    return watched;
  }

  // The bytes sendEvent() writes for a topic sent without an id.
  static QByteArray event(const char *topic) { return QByteArray("event: ") + topic + "\ndata: {}\n\n"; }

 private slots:
  void scriptsTheNextAnswerAndListsRequests() {
    PhoneSystem system;
    QVERIFY2(system.start(), qPrintable(system.errorString()));
    QCOMPARE(send(system, "POST", "/admin/next", R"({"path":"/api/phone/me","status":503,"bodyText":"busy"})").first, 200);
    // bodyText is sent as given, so the reply body is exactly "busy".
    QCOMPARE(send(system, "GET", "/api/phone/me"), std::make_pair(503, QByteArray("busy")));
    // Taken once: the next request gets the real answer (signed out without a token).
    QCOMPARE(send(system, "GET", "/api/phone/me").first, 401);

    const auto [status, listed] = send(system, "GET", "/admin/requests");
    QCOMPARE(status, 200);
    const Json requests = Json::parse(listed.toStdString());
    // Two entries: the scripted and the unscripted GET; the admin calls are not counted.
    QCOMPARE(requests.size(), 2u);  // admin requests are not listed
    QCOMPARE(requests[0]["target"], "/api/phone/me");
    // Headers keep their arrival order and spelling (the network layer adds its own around ours).
    QStringList names;
    for (const Json &header : requests[0]["headers"]) names.append(QString::fromStdString(header[0].get<std::string>()));
    const qsizetype contentType = names.indexOf(QStringLiteral("Content-Type"));
    // Other headers may lie around them, but X-First must follow Content-Type directly, as it was
    // sent.
    QVERIFY2(contentType >= 0 && names.indexOf(QStringLiteral("X-First")) == contentType + 1, qPrintable(names.join(',')));

    // An unknown delivery name is refused with 400.
    QCOMPARE(send(system, "POST", "/admin/next", R"({"delivery":"sideways"})").first, 400);
    QCOMPARE(send(system, "POST", "/admin/reset").first, 200);
    // The reset also clears the in-process log that requests() returns.
    QVERIFY(system.requests().isEmpty());
  }

  // A held answer goes out when another process releases it.
  void releasesHeldAnswers() {
    PhoneSystem system;
    QVERIFY(system.start());
    // The held script answers the next request to /me, but sends nothing until a release.
    QCOMPARE(send(system, "POST", "/admin/next", R"({"path":"/api/phone/me","status":503,"bodyText":"later","held":true})").first, 200);
    std::unique_ptr<QNetworkReply> reply(network_.get(QNetworkRequest(QUrl(system.address() + "/api/phone/me"))));
    // QTRY waits for the request to arrive and be held, since the GET runs asynchronously.
    QTRY_COMPARE(system.heldCount(), 1);
    // Proves the held answer has not gone out yet.
    QVERIFY(!reply->isFinished());
    // The release reports how many held answers it sent.
    QCOMPARE(send(system, "POST", "/admin/release"), std::make_pair(200, QByteArray(R"({"released":1})")));
    QTRY_VERIFY(reply->isFinished());
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 503);
    QCOMPARE(reply->readAll(), QByteArray("later"));
  }

  // A fault answers every request to its path, after the one-off scripts, until it is lifted.
  void answersAFaultUntilLifted() {
    PhoneSystem system;
    QVERIFY(system.start());
    const QString token = system.issueToken();
    const QString path = QStringLiteral("/api/phone/directory");
    QCOMPARE(send(system, "POST", "/admin/fault", R"({"path":"/api/phone/directory","status":500,"body":{"error":"Down"}})").first, 200);
    // The fault answers the same way twice, since it is not used up like a script.
    for (int i = 0; i < 2; ++i) QCOMPARE(send(system, "GET", path, {}, token), std::make_pair(500, QByteArray(R"({"error":"Down"})")));
    QCOMPARE(send(system, "GET", "/api/phone/voicemails", {}, token).first, 200);  // other paths answer as before

    QCOMPARE(send(system, "POST", "/admin/next", R"({"path":"/api/phone/directory","status":503,"bodyText":"busy"})").first, 200);
    // A one-off script takes precedence over the fault for one request.
    QCOMPARE(send(system, "GET", path, {}, token), std::make_pair(503, QByteArray("busy")));
    QCOMPARE(send(system, "POST", "/admin/fault",
                  R"({"path":"/api/phone/directory","bodyText":"<html>Sign in</html>","contentType":"text/html"})").first, 200);
    QNetworkRequest request(QUrl(system.address() + path));
    request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    std::unique_ptr<QNetworkReply> reply(network_.get(request));
    QVERIFY(QSignalSpy(reply.get(), &QNetworkReply::finished).wait(5000));
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    // The fault's content type reaches the client unchanged.
    QCOMPARE(reply->header(QNetworkRequest::ContentTypeHeader).toString(), QStringLiteral("text/html"));
    QCOMPARE(reply->readAll(), QByteArray("<html>Sign in</html>"));

    QCOMPARE(send(system, "POST", "/admin/fault", R"({"path":"/api/phone/directory"})").first, 200);
    // A fault body holding only "path" lifts the fault, and the real directory with "people" is
    // served again.
    QVERIFY(served(system, path).contains("people"));
    // A fault without a path is refused.
    QCOMPARE(send(system, "POST", "/admin/fault", R"({"status":500})").first, 400);
    QCOMPARE(send(system, "POST", "/admin/fault", R"({"path":"/api/phone/me","delivery":"sideways"})").first, 400);

    // Every request is listed with the time it arrived.
    const Json requests = Json::parse(send(system, "GET", "/admin/requests").second.toStdString());
    // Six API requests so far: the two directory GETs, the voicemails GET, the scripted one, the
    // raw reply and the served() read.
    QCOMPARE(requests.size(), 6u);
    // The one-minute margin allows for a slow run while still proving "at" is a current time in
    // milliseconds.
    const std::int64_t started = QDateTime::currentMSecsSinceEpoch() - 60'000;
    for (size_t i = 0; i < requests.size(); ++i) {
      QVERIFY2(requests[i]["at"].get<std::int64_t>() > started, requests[i].dump().c_str());
      // Arrival times never go backwards along the log.
      if (i > 0) QVERIFY(requests[i]["at"] >= requests[i - 1]["at"]);
    }
    // A reset lifts the faults too.
    QCOMPARE(send(system, "POST", "/admin/fault", R"({"path":"/api/phone/directory","status":500})").first, 200);
    QCOMPARE(send(system, "POST", "/admin/reset").first, 200);
    // After the reset the directory answers 200 again, even though the last fault was set to 500.
    QCOMPARE(send(system, "GET", path, {}, token).first, 200);
  }

  // What the issue-18 sign-in tests script from outside: a success without a token, and a
  // connection that closes before any answer.
  void scriptsSignInAnswers() {
    PhoneSystem system;
    QVERIFY(system.start());
    QCOMPARE(send(system, "POST", "/admin/next",
                  R"({"path":"/api/phone/login","status":200,"body":{"user":{"username":"sara"}}})").first, 200);
    // The scripted success is returned as given even though it carries no token.
    QCOMPARE(send(system, "POST", "/api/phone/login", "{}"), std::make_pair(200, QByteArray(R"({"user":{"username":"sara"}})")));

    // The network layer sends the request once more on a fresh connection, so both attempts close.
    for (int attempt = 0; attempt < 2; ++attempt)
      QCOMPARE(send(system, "POST", "/admin/next", R"({"path":"/api/phone/provision","delivery":"close"})").first, 200);
    QNetworkRequest request(QUrl(system.address() + "/api/phone/provision"));
    request.setRawHeader("Content-Type", "application/json");
    // Sent without a token; the scripted close answers before any sign-in check.
    QNetworkReply *reply = network_.post(request, QByteArray("{}"));
    QSignalSpy finished(reply, &QNetworkReply::finished);
    QVERIFY(finished.wait(5000));
    // No status at all, because the connection closed before the status line.
    QVERIFY(!reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid());
    QCOMPARE(reply->error(), QNetworkReply::RemoteHostClosedError);
    reply->deleteLater();
  }

  void putsRecords_data() {
    // Each row starts a fresh system, so rows never see each other's records.
    QTest::addColumn<QString>("endpoint");
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("servedPath");
    QTest::addColumn<QString>("listKey");
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("topic");
    // History is newest first, so a new call is expected at index 0.
    QTest::newRow("new call first") << "history" << QByteArray(R"({"id":"1765095000.8","direction":"inbound","startedAt":1765095000})")
                                    << "history?offset=0" << "calls" << 0 << QByteArray("calls");
    // The same id replaces the stored call; the row expects it at index 1, its place in the list.
    QTest::newRow("call replaced") << "history" << QByteArray(R"({"id":"1765080000.6","startedAt":1765080000,"duration":41})")
                                   << "history?offset=0" << "calls" << 1 << QByteArray("calls");
    QTest::newRow("new voicemail first") << "voicemails" << QByteArray(R"({"id":"vm-9","timestamp":1765095000,"status":"new"})")
                                         << "voicemails" << "voicemails" << 0 << QByteArray("voicemail");
    QTest::newRow("voicemail replaced") << "voicemails" << QByteArray(R"({"id":"vm-2","timestamp":1765000000,"status":"new"})")
                                        << "voicemails" << "voicemails" << 1 << QByteArray("voicemail");
    QTest::newRow("new feedback first") << "feedback" << QByteArray(R"({"id":"fb-9","boxId":"b1","createdAt":1765095000})")
                                        << "feedback" << "recordings" << 0 << QByteArray("voicemail");
    QTest::newRow("feedback replaced") << "feedback" << QByteArray(R"({"id":"fb-2","boxId":"b1","status":"new"})")
                                       << "feedback" << "recordings" << 1 << QByteArray("voicemail");
    // Mailboxes are added at the end; the row expects the new one at index 2.
    QTest::newRow("new mailbox last") << "greetings" << QByteArray(R"({"mailbox":"1009","context":"default","name":"Hall"})")
                                      << "voicemail-greetings" << "mailboxes" << 2 << QByteArray("voicemail");
    QTest::newRow("mailbox replaced")
        << "greetings"
        << QByteArray(R"({"mailbox":"1001","context":"default","greetings":{"busy":{"recorded":true,"playable":true}}})")
        << "voicemail-greetings" << "mailboxes" << 0 << QByteArray("voicemail");
    // Mailboxes are keyed by context and mailbox together, so the same number in another context
    // is a new record, added at the end.
    QTest::newRow("same mailbox, other context")
        << "greetings" << QByteArray(R"({"mailbox":"1001","context":"sales/eu"})") << "voicemail-greetings" << "mailboxes" << 2
        << QByteArray("voicemail");
    // Colleagues are added at the end of the people list.
    QTest::newRow("new colleague last")
        << "directory" << QByteArray(R"({"extensionId":9,"extension":"1009","username":"nika","displayName":"Nika"})")
        << "directory" << "people" << 3 << QByteArray("directory");
    QTest::newRow("colleague replaced")
        << "directory" << QByteArray(R"({"extensionId":4,"extension":"1004","username":"mina","displayName":"Mina R."})")
        << "directory" << "people" << 1 << QByteArray("directory");
  }

  // A record put in shows in the served list, once, and the stream names the topic to reload.
  void putsRecords() {
    QFETCH(QString, endpoint);
    QFETCH(QByteArray, record);
    QFETCH(QString, servedPath);
    QFETCH(QString, listKey);
    QFETCH(int, index);
    QFETCH(QByteArray, topic);
    const auto watched = this->watched();
    QVERIFY(watched);
    PhoneSystem &system = watched->system;
    // The record is wrapped as {"record": ...}, the single-record form.
    QCOMPARE(send(system, "POST", "/admin/" + endpoint, R"({"record":)" + record + "}").first, 200);
    // An exact comparison: exactly one event of that topic and nothing else reached the stream.
    QTRY_COMPARE(watched->received, event(topic.constData()));

    const Json list = served(system, "/api/phone/" + servedPath)[listKey.toStdString()];
    const Json expected = Json::parse(record.toStdString());
    // The record must sit at the row's index and equal what was sent, field for field.
    QVERIFY2(list.size() > size_t(index) && list[size_t(index)] == expected, list.dump().c_str());
    // A replacement must not leave the old copy beside the new one.
    QCOMPARE(int(std::count(list.begin(), list.end(), expected)), 1);
  }

  void replacesWholeLists() {
    PhoneSystem system;
    QVERIFY(system.start());
    QCOMPARE(send(system, "POST", "/admin/voicemails", R"({"records":[]})").first, 200);
    // An empty records list empties the served list.
    QCOMPARE(served(system, "/api/phone/voicemails"), Json::parse(R"({"voicemails":[]})"));
    QCOMPARE(send(system, "POST", "/admin/history", R"({"records":[{"id":"1","startedAt":1},{"id":"2","startedAt":2}]})").first, 200);
    // A records list replaces the whole list in the order given.
    QCOMPARE(served(system, "/api/phone/history?offset=0"), Json::parse(R"({"calls":[{"id":"1","startedAt":1},{"id":"2","startedAt":2}]})"));
  }

  // A colleague's message shows in the conversation and in the list, which counts it unread.
  void postsChatAsColleague() {
    PhoneSystemOptions options;
    // The fixed clock supplies createdAt for messages that omit it.
    options.nowSecs = [] { return qint64(1765099999); };
    const auto watched = this->watched(options);
    QVERIFY(watched);
    PhoneSystem &system = watched->system;
    QCOMPARE(send(system, "POST", "/admin/chat", R"({"conversation":"c-2","sender":"mina","body":"Free at 3?"})").first, 200);
    // Exact match: the first post sent one inbox event.
    QTRY_COMPARE(watched->received, event("inbox"));
    QCOMPARE(send(system, "POST", "/admin/chat",
                  R"({"conversation":"c-2","sender":"reza","body":"Me too","createdAt":1765100000})").first, 200);

    const Json conversations = served(system, "/api/phone/inbox/conversations")["conversations"];
    QCOMPARE(conversations[0]["id"], "c-2");
    // Two colleague messages raise the unread count by two.
    QCOMPARE(conversations[0]["unread"], 2);
    // "last" carries only the body of the newest message.
    QCOMPARE(conversations[0]["last"], Json::parse(R"({"body":"Me too"})"));
    QCOMPARE(conversations[0]["lastMessageAt"], 1765100000);
    QCOMPARE(conversations[1]["id"], "c-1");
    const Json messages = served(system, "/api/phone/inbox/messages?conversation=c-2&after=0")["messages"];
    QCOMPARE(messages.size(), 3u);
    // The message gets the colleague's full name, the inbound kind and an empty seenBy.
    QCOMPARE(messages[1], Json::parse(R"({"id":4,"sender":"mina","senderName":"Mina Rostami","body":"Free at 3?",
        "createdAt":1765099999,"delivery":"delivered","kind":"inbound","seenBy":[]})"));
    QCOMPARE(messages[2]["id"], 5);
    // An explicit createdAt overrides the fixed clock.
    QCOMPARE(messages[2]["createdAt"], 1765100000);
  }

  void changesPresence() {
    const auto watched = this->watched();
    QVERIFY(watched);
    PhoneSystem &system = watched->system;
    // A null status removes that field from the colleague instead of setting it.
    QCOMPARE(send(system, "POST", "/admin/presence", R"({"username":"reza","presence":"busy","status":null})").first, 200);
    QTRY_COMPARE(watched->received, event("status"));
    // The expected record has no "status" key, which proves the removal.
    QCOMPARE(served(system, "/api/phone/directory")["people"][0],
             Json::parse(R"({"extensionId":3,"extension":"1003","username":"reza","displayName":"Reza Karimi",
                 "presence":"busy","avatarVersion":0,"lastSeenAt":0})"));
  }

  void showsWhatTheUserSet() {
    PhoneSystemOptions options;
    options.nowSecs = [] { return qint64(1'800'000'000); };
    PhoneSystem system(options);
    QVERIFY(system.start());
    const QString token = system.issueToken();
    // Reads /admin/account, which reports the user's own state as the system holds it.
    const auto account = [&] { return Json::parse(send(system, "GET", "/admin/account").second.toStdString()); };
    QCOMPARE(account()["status"], "available");
    QCOMPARE(send(system, "POST", "/api/phone/status", R"({"status":"dnd","minutes":60})", token).first, 200);
    QCOMPARE(send(system, "POST", "/api/phone/profile", R"({"displayName":"Sara A."})", token).first, 200);
    // The photo is six raw bytes, which are not valid UTF-8.
    QCOMPARE(send(system, "POST", "/api/phone/profile/avatar", "\x89PNG\r\n", token).first, 200);
    // The recorded requests hold the photo's bytes, which are no UTF-8.
    const auto requests = send(system, "GET", "/admin/requests");
    QCOMPARE(requests.first, 200);
    // The log must still serialize to a JSON array even though one body is not UTF-8.
    QVERIFY(Json::parse(requests.second.toStdString()).is_array());
    Json now = account();
    QCOMPARE(now["status"], "dnd");
    // 60 minutes after the fixed clock: 1'800'000'000 + 3600.
    QCOMPARE(now["until"], 1'800'000'000 + 3600);
    QCOMPARE(now["displayName"], "Sara A.");
    // One upload brings the avatar version to 1, and the stored byte count matches the six bytes
    // sent.
    QCOMPARE(now["avatarVersion"], 1);
    QCOMPARE(now["avatarBytes"], 6);
    // A removed photo leaves the profile without an avatar version.
    QCOMPARE(send(system, "POST", "/api/phone/profile/avatar/delete", "{}", token).first, 200);
    now = account();
    QCOMPARE(now["avatarVersion"], 0);
    QCOMPARE(now["avatarBytes"], 0);
    // The API's own profile agrees with the admin view after the photo is removed.
    QCOMPARE(served(system, "/api/phone/me")["user"]["avatarVersion"], 0);
  }

  void refusesBadBodies_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    // Records without their key fields (id here) are refused.
    QTest::newRow("record without its key") << "/admin/history" << QByteArray(R"({"record":{"startedAt":1}})") << 400;
    QTest::newRow("mailbox without context") << "/admin/greetings" << QByteArray(R"({"record":{"mailbox":"1001"}})") << 400;
    QTest::newRow("records not a list") << "/admin/directory" << QByteArray(R"({"records":{}})") << 400;
    QTest::newRow("one record not an object") << "/admin/feedback" << QByteArray(R"({"records":[{"id":"a"},3]})") << 400;
    QTest::newRow("not an object") << "/admin/voicemails" << QByteArray("[]") << 400;
    // A conversation that does not exist gives 404 rather than 400.
    QTest::newRow("unknown conversation") << "/admin/chat" << QByteArray(R"({"conversation":"c-9","sender":"reza","body":"x"})") << 404;
    QTest::newRow("sender not in it") << "/admin/chat" << QByteArray(R"({"conversation":"c-1","sender":"mina","body":"x"})") << 400;
    QTest::newRow("sender is the user") << "/admin/chat" << QByteArray(R"({"conversation":"c-1","sender":"sara","body":"x"})") << 400;
    QTest::newRow("chat without body") << "/admin/chat" << QByteArray(R"({"conversation":"c-1","sender":"reza"})") << 400;
    QTest::newRow("unknown colleague") << "/admin/presence" << QByteArray(R"({"username":"nobody","presence":"busy"})") << 404;
    QTest::newRow("nothing to set") << "/admin/presence" << QByteArray(R"({"username":"reza"})") << 400;
    // drop must be a boolean; the number 1 trips the type check and gives 400.
    QTest::newRow("field of the wrong type") << "/admin/events" << QByteArray(R"({"drop":1})") << 400;
    // A string where minutes must be a number becomes 400 instead of stopping the system.
    QTest::newRow("API field of the wrong type") << "/api/phone/status" << QByteArray(R"({"status":"busy","minutes":"30"})") << 400;
  }

  // Refused changes send no event, and the system goes on answering (a token is sent, which the
  // admin endpoints ignore).
  void refusesBadBodies() {
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    const auto watched = this->watched();
    QVERIFY(watched);
    PhoneSystem &system = watched->system;
    // The token shows that admin endpoints ignore it and that API routes still check their bodies.
    QCOMPARE(send(system, "POST", path, body, system.issueToken()).first, status);
    // A later event must arrive alone, proving the refused change sent none and the server still
    // answers.
    QCOMPARE(send(system, "POST", "/admin/events", R"({"topic":"after"})").first, 200);
    QTRY_COMPARE(watched->received, event("after"));
  }

  void signInChecksCodeAndPassword() {
    PhoneSystemOptions options;
    options.connectionCode = QStringLiteral("CODE-1");
    PhoneSystem system(options);
    QVERIFY(system.start());
    // The provision code must equal the fixed connection code.
    QCOMPARE(send(system, "POST", "/api/phone/provision", R"({"code":"CODE-2"})").first, 400);
    // A wrong password gives 401, where a wrong code gave 400.
    QCOMPARE(send(system, "POST", "/api/phone/login", R"({"username":"sara","password":"wrong"})").first, 401);
    const auto [status, body] = send(system, "POST", "/api/phone/login",
                                     ("{\"username\":\"sara\",\"password\":\"" + system.password() + "\"}").toUtf8());
    QCOMPARE(status, 200);
    const Json answer = Json::parse(body.toStdString());
    // The test expects the token as the answer's first key.
    QCOMPARE(answer.begin().key(), "token");
    QCOMPARE(answer["lines"][0]["sip"]["username"], "1001");
    // The line credentials come from the SIP accounts file, resolved through sipOf().
    QCOMPARE(answer["lines"][1]["sip"]["password"], "test-1002-secret");
  }

  // Another process writes to the open event streams and drops them.
  void drivesTheEventStreams() {
    PhoneSystem system;
    QVERIFY(system.start());
    QNetworkRequest request(QUrl(system.address() + "/api/phone/events"));
    request.setRawHeader("Authorization", "Bearer " + system.issueToken().toUtf8());
    QNetworkReply *stream = network_.get(request);
    QByteArray received;
    // received is a local captured by reference; it lives until the test ends.
    connect(stream, &QNetworkReply::readyRead, this, [&] { received += stream->readAll(); });
    // QTRY repeats the admin call until the server has counted the stream.
    QTRY_COMPARE(send(system, "GET", "/admin/events").second, QByteArray(R"({"open":1})"));
    QCOMPARE(stream->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    // The stream is answered with status 200 and an event-stream content type.
    QCOMPARE(stream->header(QNetworkRequest::ContentTypeHeader).toString(), QStringLiteral("text/event-stream"));

    QCOMPARE(send(system, "POST", "/admin/events", R"({"topic":"calls","id":"3"})").first, 200);
    QCOMPARE(send(system, "POST", "/admin/events", R"({"raw":"event: x"})").first, 200);
    // The raw text is written exactly as sent, with no line ending added after it.
    QTRY_COMPARE(received, QByteArray("id: 3\nevent: calls\ndata: {}\n\nevent: x"));
    // A body with neither topic, raw nor drop is refused.
    QCOMPARE(send(system, "POST", "/admin/events", R"({"nothing":1})").first, 400);
    QCOMPARE(send(system, "POST", "/admin/events", R"({"drop":true})").first, 200);
    // Dropping the connection ends the client's reply.
    QTRY_VERIFY(stream->isFinished());
    // Once dropped, no open streams are counted.
    QCOMPARE(send(system, "GET", "/admin/events").second, QByteArray(R"({"open":0})"));
  }
};

TAVU_TEST_GUILESS_MAIN(AdminEndpointTest)
#include "admin_endpoint_test.moc"
