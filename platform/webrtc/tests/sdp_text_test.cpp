// The SDP text edits between webrtcbin and SIP peers, the ICE server URIs and the certificate
// check, on fixed texts.

#include "platform/webrtc/certificate_fingerprint.h"
#include "platform/webrtc/ice_servers.h"
#include "platform/webrtc/sdp_text.h"
#include "tests/suites/test_suite.h"

#include <QCryptographicHash>
#include <QTest>

using namespace tavu::media;
using tavu::sipua::MediaDirection;

namespace {

const QString kOffer = QStringLiteral(
    "v=0\r\n"
    "o=- 4611 0 IN IP4 0.0.0.0\r\n"
    "s=-\r\n"
    "t=0 0\r\n"
    "a=ice-options:trickle\r\n"
    "m=audio 9 UDP/TLS/RTP/SAVPF 111 0 8 110 101\r\n"
    "c=IN IP4 0.0.0.0\r\n"
    "a=setup:actpass\r\n"
    "a=ice-ufrag:AbCd\r\n"
    "a=ice-pwd:secretsecretsecretsecret\r\n"
    "a=rtcp-mux\r\n"
    "a=sendrecv\r\n"
    "a=rtpmap:111 OPUS/48000/2\r\n"
    "a=rtcp-fb:111 transport-cc\r\n"
    "a=fmtp:111 minptime=10;useinbandfec=1\r\n"
    "a=rtpmap:110 TELEPHONE-EVENT/48000\r\n"
    "a=rtpmap:101 TELEPHONE-EVENT/8000\r\n"
    "a=candidate:1 1 TCP 1015022079 192.0.2.2 9 typ host tcptype active\r\n"
    "a=candidate:2 1 UDP 2015363327 192.0.2.2 50123 typ host\r\n"
    "a=fingerprint:sha-256 0A:1B:2C\r\n"
    "a=mid:0\r\n");

QString section(const QString &attrs) {
  return QStringLiteral("v=0\r\no=- 1 7 IN IP4 127.0.0.1\r\ns=-\r\nt=0 0\r\n") + attrs;
}

// A self-signed certificate and its SHA-256 digest as openssl prints it.
const QString kPem = QStringLiteral(
    "-----BEGIN CERTIFICATE-----\n"
    "MIIBfzCCASWgAwIBAgIUGC2DsVdJRxjrGsS3OzUYP9yoH+IwCgYIKoZIzj0EAwIw\n"
    "FTETMBEGA1UEAwwKdGF2dS10ZXN0MB4XDTI2MTIxNjAzNDAwMFoXDTM2MTIxMzAz\n"
    "NDAwMFowFTETMBEGA1UEAwwKdGF2dS10ZXN0MFkwEwYHKoZIzj0CAQYIKoZIzj0D\n"
    "AQcDQgAE\n"
    "-----END CERTIFICATE-----\n");

}  // namespace

class SdpTextTest : public QObject {
  Q_OBJECT

 private slots:
  void direction_data() {
    QTest::addColumn<QString>("sdp");
    QTest::addColumn<MediaDirection>("expected");
    QTest::newRow("media attribute") << section("m=audio 4000 RTP/AVP 0\r\na=sendonly\r\n") << MediaDirection::SendOnly;
    QTest::newRow("session attribute") << section("a=recvonly\r\nm=audio 4000 RTP/AVP 0\r\n") << MediaDirection::RecvOnly;
    QTest::newRow("media overrides session")
        << section("a=inactive\r\nm=audio 4000 RTP/AVP 0\r\na=sendrecv\r\n") << MediaDirection::SendRecv;
    QTest::newRow("none means sendrecv") << section("m=audio 4000 RTP/AVP 0\r\n") << MediaDirection::SendRecv;
    QTest::newRow("port 0 is inactive") << section("m=audio 0 RTP/AVP 0\r\na=sendrecv\r\n") << MediaDirection::Inactive;
    QTest::newRow("video's direction ignored")
        << section("m=video 5000 RTP/AVP 96\r\na=inactive\r\nm=audio 4000 RTP/AVP 0\r\n") << MediaDirection::SendRecv;
  }
  void direction() {
    QFETCH(QString, sdp);
    QFETCH(MediaDirection, expected);
    QCOMPARE(sdp::direction(sdp), expected);
  }

  void withDirectionLeavesOneAttribute() {
    const QString held = sdp::withDirection(section("a=sendrecv\r\nm=audio 4000 RTP/AVP 0\r\na=sendrecv\r\n"),
                                            MediaDirection::SendOnly);
    QCOMPARE(held.count(QLatin1String("a=send")), 1);
    QCOMPARE(sdp::direction(held), MediaDirection::SendOnly);
    QVERIFY(held.indexOf(QLatin1String("a=sendonly")) > held.indexOf(QLatin1String("m=audio")));
  }

  void directionAlgebra_data() {
    QTest::addColumn<MediaDirection>("local");
    QTest::addColumn<MediaDirection>("offered");
    QTest::addColumn<MediaDirection>("answer");
    QTest::newRow("both sendrecv") << MediaDirection::SendRecv << MediaDirection::SendRecv << MediaDirection::SendRecv;
    QTest::newRow("peer holds") << MediaDirection::SendRecv << MediaDirection::SendOnly << MediaDirection::RecvOnly;
    QTest::newRow("peer inactive") << MediaDirection::SendRecv << MediaDirection::Inactive << MediaDirection::Inactive;
    QTest::newRow("we hold, peer offers") << MediaDirection::SendOnly << MediaDirection::SendRecv << MediaDirection::SendOnly;
    QTest::newRow("both hold") << MediaDirection::SendOnly << MediaDirection::SendOnly << MediaDirection::Inactive;
  }
  void directionAlgebra() {
    QFETCH(MediaDirection, local);
    QFETCH(MediaDirection, offered);
    QFETCH(MediaDirection, answer);
    QCOMPARE(sdp::intersect(local, sdp::reversed(offered)), answer);
  }

  void tidiedForSipDropsBrowserOnlyLines() {
    const QString t = sdp::tidiedForSip(kOffer);
    QVERIFY(!t.contains(QLatin1String("trickle")));
    QVERIFY(!t.contains(QLatin1String("transport-cc")));
    QVERIFY(t.contains(QLatin1String("a=rtpmap:111 OPUS/48000/2")));
    QVERIFY(t.endsWith(QLatin1String("\r\n")));
  }

  void defaultCandidateIsTheFirstUdpOne() {
    const QString t = sdp::withDefaultCandidate(kOffer);
    QVERIFY(t.contains(QLatin1String("m=audio 50123 UDP/TLS/RTP/SAVPF 111 0 8 110 101\r\nc=IN IP4 192.0.2.2\r\n")));
    QVERIFY(!t.contains(QLatin1String("0.0.0.0\r\na=setup")));
  }

  void midAddedOnlyWhenMissing() {
    const QString without = section("m=audio 4000 RTP/AVP 0\r\na=sendrecv\r\n");
    QCOMPARE(sdp::mid(sdp::withMid(without, QStringLiteral("audio0"))), QStringLiteral("audio0"));
    QCOMPARE(sdp::mid(sdp::withMid(kOffer, QStringLiteral("other"))), QStringLiteral("0"));
    QVERIFY(!sdp::withoutMid(kOffer).contains(QLatin1String("a=mid")));
  }

  void versionRises() {
    QVERIFY(sdp::withNextVersion(kOffer).contains(QLatin1String("o=- 4611 1 IN IP4")));
    QVERIFY(sdp::withNextVersion(section("")).contains(QLatin1String("o=- 1 8 IN IP4")));
  }

  void codecsInOrderWithStaticTypes() {
    const auto list = sdp::codecs(section("m=audio 4000 RTP/AVP 8 0 101\r\na=rtpmap:101 telephone-event/8000\r\n"));
    QCOMPARE(list.size(), 3);
    QCOMPARE(list[0].name, QStringLiteral("PCMA"));
    QCOMPARE(list[1].name, QStringLiteral("PCMU"));
    QCOMPARE(list[2].name, QStringLiteral("TELEPHONE-EVENT"));
    QCOMPARE(sdp::voiceCodec(kOffer)->payloadType, 111);
    QCOMPARE(sdp::telephoneEvent(kOffer, 8000)->payloadType, 101);
  }

  void answerGetsTheOffersTelephoneEventBack_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("payload");
    QTest::newRow("opus answer") << section("m=audio 9 UDP/TLS/RTP/SAVPF 111\r\na=rtpmap:111 OPUS/48000/2\r\na=mid:0\r\n") << 110;
    QTest::newRow("pcmu answer") << section("m=audio 9 UDP/TLS/RTP/SAVPF 0\r\na=mid:0\r\n") << 101;
  }
  void answerGetsTheOffersTelephoneEventBack() {
    QFETCH(QString, answer);
    QFETCH(int, payload);
    const QString fixed = sdp::withTelephoneEventOf(answer, kOffer);
    const auto voice = sdp::voiceCodec(fixed);
    QCOMPARE(sdp::telephoneEvent(fixed, voice->clockRate)->payloadType, payload);
    QVERIFY(sdp::splitLines(fixed).first().startsWith(QLatin1String("v=0")));
    QCOMPARE(sdp::withTelephoneEventOf(fixed, kOffer), fixed);  // only once
  }

  // Calls are audio only: webrtcbin sees the offer's first audio section, and the answer
  // refuses every other section in its place.
  void otherMediaRefusedInPlace_data() {
    QTest::addColumn<QString>("offer");
    QTest::addColumn<QString>("seen");      // what webrtcbin gets
    QTest::addColumn<QString>("answer");    // webrtcbin's answer to that
    QTest::addColumn<QString>("sent");      // what the far end gets
    const QString audio = QStringLiteral("m=audio 4000 UDP/TLS/RTP/SAVPF 111\r\na=mid:a\r\na=rtpmap:111 opus/48000/2\r\n");
    const QString ours = QStringLiteral("m=audio 5000 UDP/TLS/RTP/SAVPF 111\r\nc=IN IP4 192.0.2.9\r\na=mid:a\r\n");
    const QString video = QStringLiteral("m=video 4002 UDP/TLS/RTP/SAVPF 96 97\r\na=mid:v\r\na=rtpmap:96 VP8/90000\r\n");
    const QString refused = QStringLiteral("m=video 0 UDP/TLS/RTP/SAVPF 96 97\r\nc=IN IP4 0.0.0.0\r\na=mid:v\r\n");
    QTest::newRow("audio alone: untouched")
        << section(audio) << section(audio) << section(ours) << section(ours);
    QTest::newRow("video after the audio, bundled")
        << section(QStringLiteral("a=group:BUNDLE a v\r\n") + audio + video)
        << section(QStringLiteral("a=group:BUNDLE a\r\n") + audio) << section(ours) << section(ours + refused);
    QTest::newRow("video first")
        << section(video + audio) << section(audio) << section(ours) << section(refused + ours);
    QTest::newRow("a second audio section and no mids")
        << section(QStringLiteral("m=audio 4000 RTP/AVP 0\r\nm=audio 4004 RTP/AVP 8\r\n"))
        << section(QStringLiteral("m=audio 4000 RTP/AVP 0\r\n")) << section(QStringLiteral("m=audio 5000 RTP/AVP 0\r\n"))
        << section(QStringLiteral("m=audio 5000 RTP/AVP 0\r\nm=audio 0 RTP/AVP 8\r\nc=IN IP4 0.0.0.0\r\n"));
  }
  void otherMediaRefusedInPlace() {
    QFETCH(QString, offer);
    QFETCH(QString, seen);
    QFETCH(QString, answer);
    QFETCH(QString, sent);
    QCOMPARE(sdp::audioOnly(offer), seen);
    QCOMPARE(sdp::withRefusedSections(answer, offer), sent);
  }

  void problems_data() {
    QTest::addColumn<QString>("sdp");
    QTest::addColumn<QString>("cause");
    QTest::newRow("usable") << kOffer << QString();
    QTest::newRow("empty") << QString() << "Missing SDP";
    QTest::newRow("blank lines only") << "\r\n\r\n" << "Missing SDP";
    QTest::newRow("not SDP") << "INVITE sip:x SIP/2.0" << "Bad Media Description";
    QTest::newRow("broken line") << section("m=audio 4000 RTP/AVP 0\r\nnonsense\r\n") << "Bad Media Description";
    QTest::newRow("short m line") << section("m=audio 4000\r\n") << "Bad Media Description";
    QTest::newRow("no audio") << section("m=video 4000 RTP/AVP 96\r\n") << "Incompatible SDP";
    QTest::newRow("no codec of ours") << section("m=audio 4000 RTP/AVP 18\r\n") << "Incompatible SDP";
    QTest::newRow("plain RTP") << section("m=audio 4000 RTP/AVP 0\r\n") << "Incompatible SDP";
  }
  void problems() {
    QFETCH(QString, sdp);
    QFETCH(QString, cause);
    QCOMPARE(sdp::problem(sdp), cause);
  }

  void sameEndpointByCredentials() {
    QVERIFY(sdp::sameEndpoint(kOffer, sdp::withNextVersion(sdp::withDirection(kOffer, MediaDirection::SendOnly))));
    QString other = kOffer;
    other.replace(QLatin1String("ice-ufrag:AbCd"), QLatin1String("ice-ufrag:XyZw"));
    QVERIFY(!sdp::sameEndpoint(kOffer, other));
    QCOMPARE(sdp::fingerprint(kOffer)->digest, QByteArray::fromHex("0a1b2c"));
  }

  void iceServers_data() {
    QTest::addColumn<QList<tavu::sipua::IceServer>>("servers");
    QTest::addColumn<QString>("stun");
    QTest::addColumn<QStringList>("turns");
    QTest::addColumn<QStringList>("ignored");  // as logged
    using S = tavu::sipua::IceServer;
    QTest::newRow("none") << QList<S>{} << QString() << QStringList{} << QStringList{};
    QTest::newRow("stun with default port") << QList<S>{S{{"urls", "stun:stun.example.org"}}}
                                            << "stun://stun.example.org:3478" << QStringList{} << QStringList{};
    QTest::newRow("old url key, first stun wins")
        << QList<S>{S{{"url", "stun:a.example:1234"}}, S{{"urls", "stun:b.example"}}} << "stun://a.example:1234"
        << QStringList{} << QStringList{};
    QTest::newRow("turn with credentials and transport")
        << QList<S>{S{{"urls", "turn:relay.example:3478?transport=tcp"}, {"username", "u:1"}, {"credential", "p@ss/w"}}}
        << QString() << QStringList{"turn://u%3A1:p%40ss%2Fw@relay.example:3478?transport=tcp"} << QStringList{};
    QTest::newRow("several urls in one entry")
        << QList<S>{S{{"urls", "stun:relay.example:3478, turns:relay.example"}, {"username", "u"}, {"credential", "c"}}}
        << "stun://relay.example:3478" << QStringList{"turns://u:c@relay.example:5349"} << QStringList{};
    QTest::newRow("turn without credentials, bad scheme, bad host")
        << QList<S>{S{{"urls", "turn:relay.example"}}, S{{"urls", "http://x"}}, S{{"urls", "stun:bad_host!"}}}
        << QString() << QStringList{} << QStringList{"turn:relay.example", "http://x", "stun:bad_host!"};
    QTest::newRow("port out of range or not a number")
        << QList<S>{S{{"urls", "stun:relay.example:99999"}}, S{{"urls", "stun:relay.example:34x"}}} << QString()
        << QStringList{} << QStringList{"stun:relay.example:99999", "stun:relay.example:34x"};
    // A secret written into the URL is not a host and port, and never reaches the log.
    QTest::newRow("secret inside the url")
        << QList<S>{S{{"urls", "turn:user:secret@relay.example"}},
                    S{{"urls", "turns:user:secret@relay.example:5349"}, {"username", "u"}, {"credential", "c"}}}
        << QString() << QStringList{} << QStringList{"turn:***@relay.example", "turns:***@relay.example:5349"};
  }
  void iceServers() {
    QFETCH(QList<tavu::sipua::IceServer>, servers);
    QFETCH(QString, stun);
    QFETCH(QStringList, turns);
    QFETCH(QStringList, ignored);
    const IceUris uris = iceUris(servers);
    QCOMPARE(uris.stun, stun);
    QCOMPARE(uris.turns, turns);
    QCOMPARE(uris.ignored, ignored);
  }

  void redactedUriHidesTheSecret() {
    QCOMPARE(redactedUri(QStringLiteral("turn://user:secret@relay.example:3478")),
             QStringLiteral("turn://***@relay.example:3478"));
    QCOMPARE(redactedUri(QStringLiteral("stun:relay.example")), QStringLiteral("stun:relay.example"));
  }

  void certificateDigest() {
    const QByteArray der = QByteArray::fromBase64(
        "MIIBfzCCASWgAwIBAgIUGC2DsVdJRxjrGsS3OzUYP9yoH+IwCgYIKoZIzj0EAwIwFTETMBEGA1UEAwwKdGF2dS10ZXN0MB4XDTI2MTIxNjAz"
        "NDAwMFoXDTM2MTIxMzAzNDAwMFowFTETMBEGA1UEAwwKdGF2dS10ZXN0MFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAE");
    const QByteArray expected = QCryptographicHash::hash(der, QCryptographicHash::Sha256);
    QVERIFY(matchesFingerprint(kPem, {QStringLiteral("sha-256"), expected}));
    QVERIFY(!matchesFingerprint(kPem, {QStringLiteral("sha-1"), expected}));
    QVERIFY(!matchesFingerprint(kPem, {QStringLiteral("md5"), expected}));
    QVERIFY(!matchesFingerprint(QStringLiteral("not a certificate"), {QStringLiteral("sha-256"), expected}));
  }
};

TAVU_TEST_GUILESS_MAIN(SdpTextTest)
#include "sdp_text_test.moc"
