// Scripting the test telephone system from another process: the loopback admin endpoint.

#include "tools/phone-system/phone_system.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QtTest>

using namespace tavu::phonesystem;

class AdminEndpointTest : public QObject {
  Q_OBJECT

  QNetworkAccessManager network_;

  // Status and body of one request.
  std::pair<int, QByteArray> send(PhoneSystem &system, const QByteArray &method, const QString &path,
                                  const QByteArray &body = {}) {
    QNetworkRequest request(QUrl(system.address() + path));
    request.setRawHeader("Content-Type", "application/json");
    request.setRawHeader("X-First", "1");
    QNetworkReply *reply = network_.sendCustomRequest(request, method, body);
    QSignalSpy finished(reply, &QNetworkReply::finished);
    if (!reply->isFinished()) finished.wait(5000);
    reply->deleteLater();
    return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
  }

 private slots:
  void scriptsTheNextAnswerAndListsRequests() {
    PhoneSystem system;
    QVERIFY2(system.start(), qPrintable(system.errorString()));
    QCOMPARE(send(system, "POST", "/admin/next", R"({"path":"/api/phone/me","status":503,"bodyText":"busy"})").first, 200);
    QCOMPARE(send(system, "GET", "/api/phone/me"), std::make_pair(503, QByteArray("busy")));
    // Taken once: the next request gets the real answer (signed out without a token).
    QCOMPARE(send(system, "GET", "/api/phone/me").first, 401);

    const auto [status, listed] = send(system, "GET", "/admin/requests");
    QCOMPARE(status, 200);
    const Json requests = Json::parse(listed.toStdString());
    QCOMPARE(requests.size(), 2u);  // admin requests are not listed
    QCOMPARE(requests[0]["target"], "/api/phone/me");
    // Headers keep their arrival order and spelling (the network layer adds its own around ours).
    QStringList names;
    for (const Json &header : requests[0]["headers"]) names.append(QString::fromStdString(header[0].get<std::string>()));
    const qsizetype contentType = names.indexOf(QStringLiteral("Content-Type"));
    QVERIFY2(contentType >= 0 && names.indexOf(QStringLiteral("X-First")) == contentType + 1, qPrintable(names.join(',')));

    QCOMPARE(send(system, "POST", "/admin/next", R"({"delivery":"sideways"})").first, 400);
    QCOMPARE(send(system, "POST", "/admin/reset").first, 200);
    QVERIFY(system.requests().isEmpty());
  }

  void signInChecksCodeAndPassword() {
    PhoneSystemOptions options;
    options.connectionCode = QStringLiteral("CODE-1");
    PhoneSystem system(options);
    QVERIFY(system.start());
    QCOMPARE(send(system, "POST", "/api/phone/provision", R"({"code":"CODE-2"})").first, 400);
    QCOMPARE(send(system, "POST", "/api/phone/login", R"({"username":"sara","password":"wrong"})").first, 401);
    const auto [status, body] = send(system, "POST", "/api/phone/login",
                                     ("{\"username\":\"sara\",\"password\":\"" + system.password() + "\"}").toUtf8());
    QCOMPARE(status, 200);
    const Json answer = Json::parse(body.toStdString());
    QCOMPARE(answer.begin().key(), "token");
    QCOMPARE(answer["lines"][0]["sip"]["username"], "1001");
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
    connect(stream, &QNetworkReply::readyRead, this, [&] { received += stream->readAll(); });
    QTRY_COMPARE(send(system, "GET", "/admin/events").second, QByteArray(R"({"open":1})"));
    QCOMPARE(stream->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    QCOMPARE(stream->header(QNetworkRequest::ContentTypeHeader).toString(), QStringLiteral("text/event-stream"));

    QCOMPARE(send(system, "POST", "/admin/events", R"({"topic":"calls","id":"3"})").first, 200);
    QCOMPARE(send(system, "POST", "/admin/events", R"({"raw":"event: x"})").first, 200);
    QTRY_COMPARE(received, QByteArray("id: 3\nevent: calls\ndata: {}\n\nevent: x"));
    QCOMPARE(send(system, "POST", "/admin/events", R"({"nothing":1})").first, 400);
    QCOMPARE(send(system, "POST", "/admin/events", R"({"drop":true})").first, 200);
    QTRY_VERIFY(stream->isFinished());
    QCOMPARE(send(system, "GET", "/admin/events").second, QByteArray(R"({"open":0})"));
    stream->deleteLater();
  }
};

QTEST_GUILESS_MAIN(AdminEndpointTest)
#include "admin_endpoint_test.moc"
