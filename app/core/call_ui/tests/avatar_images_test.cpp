// The avatars' photo provider against the test telephone system on loopback: the session's
// headers go to its own server only (never to another origin named by an address or a redirect),
// any failure is an error, and photos are kept per signed-in user and address.
#include "core/api/tests/wait_task.h"
#include "core/call_ui/avatar_images.h"
#include "core/call_ui/tests/photo_bytes.h"
#include "tests/suites/test_suite.h"
#include "tools/phone-system/phone_system.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using tavu::AvatarImages;
using tavu::AvatarSession;
using tavu::TavuApi;
using tavu::phonesystem::PhoneSystem;
using tavu::phonesystem::ScriptedAnswer;

namespace {

// An empty error means the provider delivered an image. A timeout or a failed request leaves the
// image null.
struct Outcome {
  QImage image;
  QString error;
};

// Asks the provider the way the image loader does and waits for the answer.
Outcome fetch(AvatarImages &images, const QString &user, const QString &address, QSize size = {40, 40}) {
  // source() builds the full image URL, but requestImageResponse takes only the id after the
  // provider prefix, the way the QML engine calls it.
  const QString prefix = QStringLiteral("image://avatar/");
  const QString source = AvatarImages::source(user, address);
  std::unique_ptr<QQuickImageResponse> response(images.requestImageResponse(source.mid(prefix.size()), size));
  QSignalSpy finished(response.get(), &QQuickImageResponse::finished);
  // Ten seconds without finished() becomes an error, so a hung request fails the test instead of
  // blocking it.
  if (!finished.wait(10000)) return {{}, QStringLiteral("no answer")};
  Outcome out{{}, response->errorString()};
  if (out.error.isEmpty()) {
    // The factory is held in a unique_ptr, so it is deleted as soon as its image has been copied
    // out.
    std::unique_ptr<QQuickTextureFactory> factory(response->textureFactory());
    out.image = factory->image();
  }
  return out;
}

// Compares only the path, without the query, so fetches of one photo at different versions or
// sizes add up under one path.
int requestsTo(const PhoneSystem &phone, const QByteArray &path) {
  int n = 0;
  for (const auto &request : phone.requests()) n += request.path == path;
  return n;
}

}  // namespace

class AvatarImagesTest : public QObject {
  Q_OBJECT

  PhoneSystem own_;
  // A second server on another port. The tests check that it never receives a request, whatever
  // address or redirect points at it.
  PhoneSystem foreign_;
  // What the provider's session callback returns. Tests clear it to sign out, or change its user
  // to act as another signed-in user.
  std::optional<AvatarSession> session_;
  std::unique_ptr<AvatarImages> images_;
  QString photo_;  // the signed-in user's own photo at version 1

 private slots:
  // Uploads a red photo once for the whole case. The upload must report version 1, and photo_ is
  // that version's URL.
  void initTestCase() {
    QVERIFY2(own_.start(), qPrintable(own_.errorString()));
    QVERIFY2(foreign_.start(), qPrintable(foreign_.errorString()));
    TavuApi api(own_.address(), own_.issueToken());
    QCOMPARE(tavu::testing::waitTask(api.uploadAvatar(tavu::testing::photoBytes(Qt::red))), 1);
    photo_ = api.avatarUrl(own_.username(), 1);
  }

  // Each test gets a fresh provider, so whatever it keeps from earlier fetches starts empty. Both
  // request logs are cleared, so the counts cover only that test.
  void init() {
    session_ = AvatarSession{TavuApi(own_.address(), own_.issueToken()), own_.username()};
    images_ = std::make_unique<AvatarImages>([this] { return session_; });
    own_.clearRequests();
    foreign_.clearRequests();
  }

  // A 40×40 request comes back at that size with a red centre and a transparent corner. It takes
  // exactly one request, carrying the session's bearer token.
  void fetchesWithTheSessionHeadersCutToACircle() {
    const Outcome out = fetch(*images_, own_.username(), photo_, {40, 40});
    QVERIFY2(out.error.isEmpty(), qPrintable(out.error));
    QCOMPARE(out.image.size(), QSize(40, 40));
    QCOMPARE(out.image.pixelColor(20, 20), QColor(Qt::red));
    QCOMPARE(out.image.pixelColor(0, 0).alpha(), 0);
    QCOMPARE(own_.requests().size(), 1);
    QCOMPARE(own_.requests().at(0).header("Authorization"), "Bearer " + session_->api.token()->toUtf8());
  }

  // Every row but the last puts the avatar path on a different origin: another port, the name
  // localhost, https, or user information that makes the real host the foreign port. None of these
  // may reach own_. The redirect row expects one request to own_, whose 302 must not be followed.
  void sendsNothingToAnotherOrigin_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("ownRequests");
    const QString path = QStringLiteral("/api/phone/avatars/") + own_.username() + QStringLiteral("?v=1");
    const QString port = QString::number(own_.port());
    QTest::newRow("another port") << foreign_.address() + path << 0;
    QTest::newRow("another host") << QStringLiteral("http://localhost:") + port + path << 0;
    QTest::newRow("another scheme") << QStringLiteral("https://127.0.0.1:") + port + path << 0;
    QTest::newRow("user information naming another host")
        << QStringLiteral("http://127.0.0.1:%1@127.0.0.1:%2").arg(port).arg(foreign_.port()) + path << 0;
    QTest::newRow("redirect to another origin") << QStringLiteral("redirect") << 1;
  }
  void sendsNothingToAnotherOrigin() {
    QFETCH(QString, address);
    QFETCH(int, ownRequests);
    // own_ answers the avatar path "elsewhere" with a 302 to foreign_. The first request then goes
    // legitimately to own_ and carries the session headers.
    if (address == u"redirect") {
      ScriptedAnswer redirect;
      redirect.path = "/api/phone/avatars/elsewhere";
      redirect.status = 302;
      redirect.body = QByteArray();
      redirect.headers = {{"Location", (foreign_.address() + QStringLiteral("/api/phone/avatars/") +
                                        own_.username()).toUtf8()}};
      own_.script(redirect);
      address = session_->api.avatarUrl(QStringLiteral("elsewhere"), 1);
    }
    const Outcome out = fetch(*images_, own_.username(), address);
    QVERIFY(!out.error.isEmpty());
    QCOMPARE(own_.requests().size(), ownRequests);
    QCOMPARE(foreign_.requests().size(), 0);
  }

  // A 404 with a JSON body, a 200 whose body is not a picture despite an image content type, and a
  // 401.
  void failuresAreErrors_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("contentType");
    QTest::newRow("no photo") << 404 << QByteArray(R"({"error":"No photo."})") << QByteArray("application/json");
    QTest::newRow("not a picture") << 200 << QByteArray("hello") << QByteArray("image/png");
    QTest::newRow("signed out at the server") << 401 << QByteArray(R"({"error":"Signed out."})")
                                              << QByteArray("application/json");
  }
  void failuresAreErrors() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, contentType);
    ScriptedAnswer answer;
    answer.path = "/api/phone/avatars/nobody";
    answer.status = status;
    answer.body = body;
    answer.contentType = contentType;
    own_.script(answer);
    QVERIFY(!fetch(*images_, own_.username(), session_->api.avatarUrl(QStringLiteral("nobody"), 4)).error.isEmpty());
  }

  void refusesWithoutItsSessionOrTooMuch() {
    // Another signed-in user's address, signed out, and a photo beyond the size limit.
    QVERIFY(!fetch(*images_, QStringLiteral("someone-else"), photo_).error.isEmpty());
    // std::exchange keeps the session aside so it can be restored for the size-limit check.
    const auto signedIn = std::exchange(session_, std::nullopt);
    QVERIFY(!fetch(*images_, own_.username(), photo_).error.isEmpty());
    // Zero covers both refused fetches above: neither the other user's nor the signed-out one
    // reached the server.
    QCOMPARE(own_.requests().size(), 0);
    session_ = signedIn;
    // The second option caps the size below that of the uploaded photo, so the download is refused
    // even though the server answers.
    AvatarImages small([this] { return session_; }, {std::chrono::milliseconds(15000), 16});
    QVERIFY(!fetch(small, own_.username(), photo_).error.isEmpty());
  }

  // Two sizes of one user's photo cost a single download, so what is kept does not depend on the
  // requested size. Changing the user forces a second download of the same address.
  void keepsPhotosPerUserAndAddress() {
    QVERIFY(fetch(*images_, own_.username(), photo_).error.isEmpty());
    QVERIFY(fetch(*images_, own_.username(), photo_, {80, 80}).error.isEmpty());
    QCOMPARE(requestsTo(own_, "/api/phone/avatars/" + own_.username().toUtf8()), 1);
    // Another user signed in to the same server fetches it afresh.
    session_->user = QStringLiteral("other");
    QVERIFY(fetch(*images_, QStringLiteral("other"), photo_).error.isEmpty());
    QCOMPARE(requestsTo(own_, "/api/phone/avatars/" + own_.username().toUtf8()), 2);
  }
};

TAVU_TEST_MAIN(AvatarImagesTest)
#include "avatar_images_test.moc"
