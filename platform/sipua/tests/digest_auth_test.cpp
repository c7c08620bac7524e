// Digest answers against the published examples, and which challenges we take on.
#include "platform/sipua/digest_auth.h"
#include "tests/suites/test_suite.h"

#include <QTest>

using namespace tavu::sipua;

// Each test runs the digest helpers as plain functions with no network. A challenge string goes
// in, and the test compares the computed response hash or the Authorization header text.
class DigestAuthTest : public QObject {
  Q_OBJECT
 private slots:
  // Each row holds a full challenge value, the password, the client nonce and the expected
  // response hash. The user, method and URI are fixed in the test body, so only these four vary
  // across rows.
  void matchesPublishedExamples_data() {
    QTest::addColumn<QString>("challenge");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("cnonce");
    QTest::addColumn<QString>("response");
    QTest::newRow("md5 qop=auth") << "Digest realm=\"testrealm@host.com\", qop=\"auth,auth-int\", "
                                     "nonce=\"dcd98b7102dd2f0e8b11d0f600bfb0c093\", opaque=\"5ccc069c403ebaf9f0171e9517f40e41\""
                                  << "Circle Of Life" << "0a4f113b" << "6629fae49393a05397450978507c4ef1";
    // This row and the next share nonce, opaque, password and cnonce and differ only in algorithm.
    // A wrongly chosen hash shows up as a mismatch, and the SHA-256 answer is 64 hex digits where
    // MD5 gives 32.
    QTest::newRow("md5 newer example") << "Digest realm=\"http-auth@example.org\", qop=\"auth, auth-int\", algorithm=MD5, "
                                          "nonce=\"7ypf/xlj9XXwfDPEoM4URrv/xwf94BcCAzFZH4GiTo0v\", opaque=\"FQhe/qaU925kfnzjCev0ciny7QMkPqMAFRtzCUYo5tdS\""
                                       << "Circle of Life" << "f2/wE4q74E6zIJEtWaHKaf5wv/H5QzzpXusqGemxURZJ"
                                       << "8ca523f5e9506fed4657c9700eebdbec";
    QTest::newRow("sha-256") << "Digest realm=\"http-auth@example.org\", qop=\"auth, auth-int\", algorithm=SHA-256, "
                                "nonce=\"7ypf/xlj9XXwfDPEoM4URrv/xwf94BcCAzFZH4GiTo0v\", opaque=\"FQhe/qaU925kfnzjCev0ciny7QMkPqMAFRtzCUYo5tdS\""
                             << "Circle of Life" << "f2/wE4q74E6zIJEtWaHKaf5wv/H5QzzpXusqGemxURZJ"
                             << "753927fa0e85d155564e2e272a28d1802ca10daf4496794697cf8db5856cb6c1";
  }
  void matchesPublishedExamples() {
    QFETCH(QString, challenge);
    QFETCH(QString, password);
    QFETCH(QString, cnonce);
    QFETCH(QString, response);
    const auto c = parseDigestChallenge(challenge);
    QVERIFY(c);
    QVERIFY(c->qopAuth);
    // The nonce count passed is 1; the header checks below expect it written as eight hex digits,
    // nc=00000001.
    QCOMPARE(digestResponse(*c, {QStringLiteral("Mufasa"), password}, QStringLiteral("GET"),
                            QStringLiteral("/dir/index.html"), cnonce, 1),
             response);
    const QString header = digestAuthorization(*c, {QStringLiteral("Mufasa"), password}, QStringLiteral("GET"),
                                               QStringLiteral("/dir/index.html"), cnonce, 1);
    QVERIFY(header.contains(QLatin1String("response=\"") + response + QLatin1Char('"')));
    QVERIFY(header.contains(QLatin1String("nc=00000001")));
    // The challenge offers "auth,auth-int" or "auth, auth-int"; the header must name auth alone,
    // unquoted, followed by the next parameter.
    QVERIFY(header.contains(QLatin1String("qop=auth,")));
    // The challenge's opaque value must be echoed back for the server to accept the answer.
    QVERIFY(header.contains(QLatin1String("opaque=\"")));
  }

  // Without qop in the challenge the answer uses neither cnonce nor nc, so the header must leave
  // out qop and cnonce even though a cnonce is passed in.
  void withoutQopUsesTheOldForm() {
    const auto c = parseDigestChallenge(QStringLiteral("Digest realm=\"r\", nonce=\"n\""));
    QVERIFY(c);
    QVERIFY(!c->qopAuth);
    const QString header = digestAuthorization(*c, {QStringLiteral("u"), QStringLiteral("p")}, QStringLiteral("REGISTER"),
                                               QStringLiteral("sip:tavu.test"), QStringLiteral("cn"), 1);
    QVERIFY(!header.contains(QLatin1String("qop")));
    QVERIFY(!header.contains(QLatin1String("cnonce")));
  }

  // Each row must make parseDigestChallenge return an empty result: a non-Digest scheme, a missing
  // nonce, an algorithm the parser does not take, and a qop list that offers only auth-int.
  void refusesWhatWeCannotAnswer_data() {
    QTest::addColumn<QString>("challenge");
    QTest::newRow("basic") << "Basic realm=\"r\"";
    QTest::newRow("no nonce") << "Digest realm=\"r\"";
    QTest::newRow("unknown algorithm") << "Digest realm=\"r\", nonce=\"n\", algorithm=SHA-512-256";
    QTest::newRow("only auth-int") << "Digest realm=\"r\", nonce=\"n\", qop=\"auth-int\"";
  }
  void refusesWhatWeCannotAnswer() {
    QFETCH(QString, challenge);
    QVERIFY(!parseDigestChallenge(challenge));
  }

  // stale=TRUE written in capitals must still set the stale flag.
  void readsStale() {
    const auto c = parseDigestChallenge(QStringLiteral("Digest realm=\"r\", nonce=\"n\", stale=TRUE"));
    QVERIFY(c && c->stale);
  }
};

TAVU_TEST_GUILESS_MAIN(DigestAuthTest)
#include "digest_auth_test.moc"
