// Two media sessions in one process, offer and answer handed over directly (no SIP): tones
// both ways for each codec, telephone events in order, hold and resume from either side, mute,
// and the failures a call must end with.

// GLib headers first: they use the word Qt defines as the signals keyword.
#include <gst/gst.h>

#include "platform/timing/testing/manual_clock.h"
#include "platform/webrtc/sdp_text.h"
#include "platform/webrtc/tests/call_pair.h"
#include "platform/webrtc/tests/test_microphone.h"
#include "tests/suites/test_suite.h"

#include <QLoggingCategory>
#include <QTest>
#include <QTimer>
#include <QUdpSocket>

#include <qcoro/qcorotask.h>

using namespace tavu::media;
using namespace tavu::media::testing;
using tavu::sipua::MediaDirection;
using tavu::sipua::MediaError;
using tavu::testing::ManualClock;
using namespace std::chrono_literals;

namespace {

// What the ears hear now, for the message of a failed check.
QByteArray heard(CallEnd &a, CallEnd &b) {
  return QStringLiteral("a hears %1; b hears %2").arg(a.ear.describe(), b.ear.describe()).toUtf8();
}

// Offer from a, answer from b; optionally the offer narrowed to one codec.
void call(CallEnd &a, CallEnd &b, const QString &codec = {}) {
  QString offer = await(a.session->createOffer(MediaDirection::SendRecv));
  if (!codec.isEmpty()) offer = onlyCodec(offer, codec);
  const QString answer = await(b.session->answerOffer(offer, MediaDirection::SendRecv));
  await(a.session->setRemoteAnswer(answer, false));
}

// A re-INVITE from `from` with the given direction, answered by `to` (whose own wish is sendrecv).
void reinvite(CallEnd &from, CallEnd &to, MediaDirection direction) {
  const QString offer = await(from.session->createOffer(direction));
  const QString answer = await(to.session->answerOffer(offer, MediaDirection::SendRecv));
  await(from.session->setRemoteAnswer(answer, false));
}

QString causeOf(const std::function<void()> &step) {
  try {
    step();
  } catch (const MediaError &e) {
    return e.cause();
  }
  return {};
}

// The offer with a video section after its audio, as a video phone would send it (its own
// transport attributes copied from the audio section).
QString withVideo(const QString &offer) {
  QStringList lines = sdp::splitLines(offer);
  QStringList video{QStringLiteral("m=video 9 UDP/TLS/RTP/SAVPF 96"), QStringLiteral("c=IN IP4 0.0.0.0"),
                    QStringLiteral("a=mid:video1")};
  for (const QString &l : lines)
    for (const char *copied : {"a=ice-ufrag:", "a=ice-pwd:", "a=fingerprint:", "a=setup:", "a=rtcp-mux"})
      if (l.startsWith(QLatin1String(copied))) video << l;
  video << QStringLiteral("a=rtpmap:96 VP8/90000") << QStringLiteral("a=sendrecv");
  return sdp::joinLines(lines + video);
}

// The sections of a description: each m= line with the lines up to the next.
QList<QStringList> sections(const QString &text) {
  QList<QStringList> out;
  for (const QString &l : sdp::splitLines(text)) {
    if (l.startsWith(QLatin1String("m="))) out.append(QStringList{});
    if (!out.isEmpty()) out.last() << l;
  }
  return out;
}

// The description without its sections after the first (what the audio-only offerer expects).
QString firstSectionOnly(const QString &text) {
  QStringList out;
  int media = 0;
  for (const QString &l : sdp::splitLines(text)) {
    if (l.startsWith(QLatin1String("m="))) ++media;
    if (l.startsWith(QLatin1String("a=group:"))) continue;
    if (media <= 1) out << l;
  }
  return sdp::joinLines(out);
}

// The description with a certificate fingerprint that no session here has.
QString withOtherFingerprint(const QString &text) {
  const auto fp = sdp::fingerprint(text);
  if (!fp) return text;
  QByteArray wrong = fp->digest;
  wrong[0] = char(wrong[0] ^ 0x5a);
  QStringList hex;
  for (char c : wrong) hex << QString::number(uchar(c), 16).rightJustified(2, QLatin1Char('0')).toUpper();
  QStringList lines = sdp::splitLines(text);
  for (QString &l : lines)
    if (l.startsWith(QLatin1String("a=fingerprint:")))
      l = QLatin1String("a=fingerprint:") + fp->algorithm + QLatin1Char(' ') + hex.join(QLatin1Char(':'));
  return sdp::joinLines(lines);
}

}  // namespace

class WebRtcSessionTest : public QObject {
  Q_OBJECT

 private slots:
  // Every call logs its media steps; a failed check says what the ears heard, and the steps of
  // thirty calls would bury that message in the test's output.
  void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("tavu.media.info=false")); }

  void tonesBothWays_data() {
    QTest::addColumn<QString>("codec");
    QTest::newRow("opus, as offered") << QString();
    QTest::newRow("PCMU only") << QStringLiteral("PCMU");
    QTest::newRow("PCMA only") << QStringLiteral("PCMA");
  }
  void tonesBothWays() {
    QFETCH(QString, codec);
    CallEnd a(440), b(1000);
    call(a, b, codec);
    QTRY_VERIFY2_WITH_TIMEOUT(b.ear.hears(a.tone), heard(a, b).constData(), kFlowTimeout);
    QTRY_VERIFY2_WITH_TIMEOUT(a.ear.hears(b.tone), heard(a, b).constData(), kFlowTimeout);
    QCOMPARE(a.session->codecName(), codec.isEmpty() ? QStringLiteral("OPUS") : codec);
    QCOMPARE(b.session->codecName(), a.session->codecName());
    QVERIFY(a.session->peerVerified());
    QVERIFY(b.session->peerVerified());
    QVERIFY(a.failures.isEmpty() && b.failures.isEmpty());
  }

  void offerAndAnswerAreCompleteForSip() {
    CallEnd a(440), b(1000);
    const QString offer = await(a.session->createOffer(MediaDirection::SendRecv));
    QVERIFY(!sdp::candidates(offer).isEmpty());
    QVERIFY(!offer.contains(QLatin1String("a=ice-options:trickle")));
    QVERIFY(!offer.contains(QLatin1String("m=video")));
    QVERIFY(offer.contains(QLatin1String("a=rtcp-mux")));
    QVERIFY(!offer.contains(QLatin1String("m=audio 9 ")));  // a reachable default candidate
    const QList<QString> names = [&] {
      QList<QString> n;
      for (const auto &c : sdp::codecs(offer)) n << QStringLiteral("%1/%2").arg(c.name).arg(c.clockRate);
      return n;
    }();
    QCOMPARE(names, (QList<QString>{"OPUS/48000", "PCMU/8000", "PCMA/8000", "TELEPHONE-EVENT/48000",
                                    "TELEPHONE-EVENT/8000"}));
    const QString answer = await(b.session->answerOffer(offer, MediaDirection::SendRecv));
    QVERIFY(!sdp::candidates(answer).isEmpty());
    QVERIFY(sdp::telephoneEvent(answer, 48000).has_value());
    QCOMPARE(sdp::direction(answer), MediaDirection::SendRecv);
  }

  // Audio only: an offer with video gets its video refused (port 0, nothing else changed in the
  // answer's order), and the audio of the same offer still flows.
  void videoInAnOfferIsRefused() {
    CallEnd a(440), b(1000);
    const QString offer = await(a.session->createOffer(MediaDirection::SendRecv));
    const QString answer = await(b.session->answerOffer(withVideo(offer), MediaDirection::SendRecv));
    const QList<QStringList> parts = sections(answer);
    QCOMPARE(parts.size(), 2);
    QVERIFY2(parts[0].first().startsWith(QLatin1String("m=audio ")) && !parts[0].first().startsWith(QLatin1String("m=audio 0 ")),
             qPrintable(parts[0].first()));
    QVERIFY2(parts[1].first().startsWith(QLatin1String("m=video 0 ")), qPrintable(parts[1].first()));
    await(a.session->setRemoteAnswer(firstSectionOnly(answer), false));
    QTRY_VERIFY2_WITH_TIMEOUT(a.ear.hears(b.tone) && b.ear.hears(a.tone), heard(a, b).constData(), kFlowTimeout);
    QVERIFY(a.failures.isEmpty() && b.failures.isEmpty());
  }

  void digitsArriveInOrder_data() {
    QTest::addColumn<QString>("codec");
    QTest::newRow("opus, 48 kHz events") << QString();
    QTest::newRow("PCMU, 8 kHz events") << QStringLiteral("PCMU");
  }
  void digitsArriveInOrder() {
    QFETCH(QString, codec);
    CallEnd a(440), b(1000);
    call(a, b, codec);
    QTRY_VERIFY2_WITH_TIMEOUT(b.ear.hears(a.tone), heard(a, b).constData(), kFlowTimeout);
    const QString tones = QStringLiteral("1#9*0A");
    for (QChar t : tones) a.session->sendDtmf(t, 100, 70);
    QTRY_COMPARE_WITH_TIMEOUT(b.digits, tones, kFlowTimeout);
    b.session->sendDtmf(QLatin1Char('5'), 100, 70);
    QTRY_COMPARE_WITH_TIMEOUT(a.digits, QStringLiteral("5"), kFlowTimeout);
  }

  // Keys pressed right after answering, while the media path is still being set up (no answer
  // at the caller yet, so no ICE and no DTLS), reach the far end once it is up, none lost.
  void digitsBeforeTheMediaIsUpWait() {
    CallEnd a(440), b(1000);
    const QString offer = await(a.session->createOffer(MediaDirection::SendRecv));
    const QString answer = await(b.session->answerOffer(offer, MediaDirection::SendRecv));
    const QString tones = QStringLiteral("1#9");
    for (QChar t : tones) b.session->sendDtmf(t, 100, 70);
    // The caller takes its time (a slow signalling path): long enough for the first digits to
    // have been played, had they not waited.
    QTest::qWait(1000);
    QVERIFY(!b.session->peerVerified());
    await(a.session->setRemoteAnswer(answer, false));
    QTRY_COMPARE_WITH_TIMEOUT(a.digits, tones, kFlowTimeout);
    QVERIFY(a.failures.isEmpty() && b.failures.isEmpty());
  }

  void holdStopsFlowAndResumeRestarts_data() {
    QTest::addColumn<bool>("offererHolds");
    QTest::addColumn<MediaDirection>("hold");
    QTest::newRow("caller holds, sendonly") << true << MediaDirection::SendOnly;
    QTest::newRow("caller holds, inactive") << true << MediaDirection::Inactive;
    QTest::newRow("callee holds, sendonly") << false << MediaDirection::SendOnly;
    QTest::newRow("callee holds, inactive") << false << MediaDirection::Inactive;
  }
  void holdStopsFlowAndResumeRestarts() {
    QFETCH(bool, offererHolds);
    QFETCH(MediaDirection, hold);
    CallEnd a(440), b(1000);
    call(a, b);
    QTRY_VERIFY2_WITH_TIMEOUT(b.ear.hears(a.tone) && a.ear.hears(b.tone), heard(a, b).constData(), kFlowTimeout);
    CallEnd &holder = offererHolds ? a : b;
    CallEnd &held = offererHolds ? b : a;
    reinvite(holder, held, hold);
    QCOMPARE(held.session->activeDirection(), sdp::reversed(hold));
    // Neither side hears the other while the call is held, whichever direction the SDP says.
    QTRY_VERIFY2_WITH_TIMEOUT(a.ear.silent() && b.ear.silent(), heard(a, b).constData(), kFlowTimeout);
    QVERIFY(!holder.session->isSending() && !held.session->isSending());
    reinvite(holder, held, MediaDirection::SendRecv);
    QTRY_VERIFY2_WITH_TIMEOUT(b.ear.hears(a.tone) && a.ear.hears(b.tone), heard(a, b).constData(), kFlowTimeout);
    // DTMF still works after a resume.
    holder.session->sendDtmf(QLatin1Char('7'), 80, 50);
    QTRY_COMPARE_WITH_TIMEOUT(held.digits, QStringLiteral("7"), kFlowTimeout);
  }

  void muteSilencesOnlyTheSender() {
    CallEnd a(440), b(1000);
    call(a, b);
    QTRY_VERIFY2_WITH_TIMEOUT(b.ear.hears(a.tone) && a.ear.hears(b.tone), heard(a, b).constData(), kFlowTimeout);
    a.session->setMuted(true);
    QTRY_VERIFY2_WITH_TIMEOUT(b.ear.silent(), heard(a, b).constData(), kFlowTimeout);
    // The muted end still hears (waited for: one late packet leaves a gap in the ear's window).
    QTRY_VERIFY2_WITH_TIMEOUT(a.ear.hears(b.tone), heard(a, b).constData(), kFlowTimeout);
    QVERIFY(a.session->isSending());  // mute is not hold: RTP keeps flowing, no signalling
    a.session->setMuted(false);
    QTRY_VERIFY2_WITH_TIMEOUT(b.ear.hears(a.tone), heard(a, b).constData(), kFlowTimeout);
  }

  void earlyMediaThenTheSameFinalAnswer() {
    CallEnd a(440), b(1000);
    const QString offer = await(a.session->createOffer(MediaDirection::SendRecv));
    const QString answer = await(b.session->answerOffer(offer, MediaDirection::SendRecv));
    await(a.session->setRemoteAnswer(answer, true));
    QTRY_VERIFY2_WITH_TIMEOUT(a.ear.hears(b.tone), heard(a, b).constData(), kFlowTimeout);
    await(a.session->setRemoteAnswer(sdp::withNextVersion(answer), false));
    QTRY_VERIFY2_WITH_TIMEOUT(a.ear.hears(b.tone) && b.ear.hears(a.tone), heard(a, b).constData(), kFlowTimeout);
    QVERIFY(a.failures.isEmpty());
  }

  // A far end that answers at once after its early media: the final answer arrives while the
  // early one is still going into webrtcbin, and the call must take both.
  void finalAnswerRightAfterEarlyMedia() {
    CallEnd a(440), b(1000);
    const QString offer = await(a.session->createOffer(MediaDirection::SendRecv));
    const QString answer = await(b.session->answerOffer(offer, MediaDirection::SendRecv));
    QCoro::Task<void> early = a.session->setRemoteAnswer(answer, true);
    QCOMPARE(causeOf([&] { await(a.session->setRemoteAnswer(sdp::withNextVersion(answer), false)); }), QString());
    QCOMPARE(causeOf([&] { await(std::move(early)); }), QString());
    QTRY_VERIFY2_WITH_TIMEOUT(a.ear.hears(b.tone) && b.ear.hears(a.tone), heard(a, b).constData(), kFlowTimeout);
    QVERIFY(a.failures.isEmpty());
  }

  // A forked call: early media from one far end, the final answer from another. webrtcbin
  // keeps the early one's DTLS association, so audio may only go on when the peer on it shows
  // the certificate of the far end that answered; otherwise the call fails at once instead of
  // playing the early party as if it had answered.
  void finalAnswerFromAnotherFarEndMustShowItsCertificate() {
    CallEnd a(440), early(1000), answering(1500);
    const QString offer = await(a.session->createOffer(MediaDirection::SendRecv));
    await(a.session->setRemoteAnswer(await(early.session->answerOffer(offer, MediaDirection::SendRecv)), true));
    QTRY_VERIFY2_WITH_TIMEOUT(a.ear.hears(early.tone) && a.session->peerVerified(), heard(a, early).constData(), kFlowTimeout);
    // In one process every session has the same certificate: the answering end's SDP names
    // another, as a far end elsewhere would.
    const QString taken = withOtherFingerprint(await(answering.session->answerOffer(offer, MediaDirection::SendRecv)));
    await(a.session->setRemoteAnswer(taken, false));
    QTRY_COMPARE_WITH_TIMEOUT(a.failures, QStringList{QStringLiteral("WebRTC Error")}, kFlowTimeout);
    QVERIFY(!a.session->isPlaying() && !a.session->isSending());
    QVERIFY(!a.session->peerVerified());
  }

  // A far end whose certificate is not the one its SDP names is a man in the middle: the call
  // fails and no audio ever passes either way.
  void certificateMismatchFailsTheCall() {
    CallEnd a(440), b(1000);
    const QString offer = await(a.session->createOffer(MediaDirection::SendRecv));
    const QString answer = await(b.session->answerOffer(offer, MediaDirection::SendRecv));
    QVERIFY(sdp::fingerprint(answer));
    await(a.session->setRemoteAnswer(withOtherFingerprint(answer), false));
    QTRY_COMPARE_WITH_TIMEOUT(a.failures, QStringList{QStringLiteral("WebRTC Error")}, kFlowTimeout);
    QVERIFY(!a.session->isSending() && !a.session->isPlaying());
    QVERIFY(!a.session->peerVerified());
  }

  // A microphone that the sound system will not open is the call's media-access failure, on
  // either side of the call.
  void unopenableMicrophoneDeniesMediaAccess_data() {
    QTest::addColumn<bool>("offerer");
    QTest::newRow("the caller's microphone") << true;
    QTest::newRow("the callee's microphone") << false;
  }
  void unopenableMicrophoneDeniesMediaAccess() {
    QFETCH(bool, offerer);
    GstElementFactory *pulse = gst_element_factory_find("pulsesrc");
    if (!pulse) QSKIP("no pulsesrc here");
    gst_object_unref(pulse);
    const std::function<void(WebRtcMediaOptions &)> refusedMicrophone = [](WebRtcMediaOptions &o) {
      o.makeSource = [] {
        GstElement *mic = gst_element_factory_make("pulsesrc", nullptr);
        g_object_set(mic, "server", "unix:/nonexistent/tavu-sound", nullptr);
        return mic;
      };
    };
    CallEnd a(440, offerer ? refusedMicrophone : nullptr);
    CallEnd b(1000, offerer ? nullptr : refusedMicrophone);
    call(a, b);
    CallEnd &denied = offerer ? a : b;
    CallEnd &other = offerer ? b : a;
    QTRY_COMPARE_WITH_TIMEOUT(denied.failures, QStringList{QStringLiteral("User Denied Media Access")}, kFlowTimeout);
    QVERIFY(!denied.session->isSending());
    QVERIFY(other.failures.isEmpty());
  }

  // A device without an element (its plugin missing, the device gone) fails the call with a
  // cause instead of leaving it without a microphone or a speaker.
  void missingDeviceElementFailsTheCall_data() {
    QTest::addColumn<bool>("microphone");
    QTest::addColumn<QString>("cause");
    QTest::newRow("no microphone") << true << "User Denied Media Access";
    QTest::newRow("no speaker") << false << "WebRTC Error";
  }
  void missingDeviceElementFailsTheCall() {
    QFETCH(bool, microphone);
    QFETCH(QString, cause);
    CallEnd a(440, [microphone](WebRtcMediaOptions &o) {
      if (microphone)
        o.makeSource = [] { return static_cast<GstElement *>(nullptr); };
      else
        o.makeSink = [] { return static_cast<GstElement *>(nullptr); };
    });
    CallEnd b(1000);
    QCOMPARE(causeOf([&] { call(a, b); }), cause);
  }

  // A microphone is started again only when it has stopped before its first buffer: one that
  // takes its time to send is left to it however long it takes, and the far end hears it once
  // it sends; one that stalled is heard after its restart. The session's clock moves on while
  // the test's loop runs (ten times as fast), and half a minute at once while the slow one waits.
  void onlyAStalledMicrophoneIsStartedAgain_data() {
    QTest::addColumn<MicrophoneStart>("start");
    QTest::addColumn<int>("starts");
    QTest::newRow("sends at once") << MicrophoneStart::Prompt << 1;
    QTest::newRow("slow to send its first buffer") << MicrophoneStart::WhenReleased << 1;
    QTest::newRow("stalls before its first buffer") << MicrophoneStart::StallsOnce << 2;
  }
  void onlyAStalledMicrophoneIsStartedAgain() {
    QFETCH(MicrophoneStart, start);
    QFETCH(int, starts);
    auto clock = std::make_shared<ManualClock>();
    QTimer pump;
    QObject::connect(&pump, &QTimer::timeout, [&clock] { clock->advance(100ms); });
    pump.start(10);
    TestMicrophone mic(440, start);
    CallEnd a(440, [&](WebRtcMediaOptions &o) {
      o.makeSource = [&mic] { return mic.element(); };
      o.clock = clock;
    });
    CallEnd b(1000);
    call(a, b);
    if (start == MicrophoneStart::WhenReleased) {
      QTRY_VERIFY_WITH_TIMEOUT(mic.waiting(), kFlowTimeout);
      clock->advance(30s);
      QCOMPARE(mic.starts(), 1);
      mic.release();
    }
    QTRY_VERIFY2_WITH_TIMEOUT(b.ear.hears(a.tone), heard(a, b).constData(), kFlowTimeout);
    QCOMPARE(mic.starts(), starts);
    QCOMPARE(mic.stalled(), start == MicrophoneStart::StallsOnce);
    QVERIFY(a.failures.isEmpty() && b.failures.isEmpty());
  }

  void unusableDescriptionsNameTheirCause_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("cause");
    QTest::newRow("empty") << QString() << "Missing SDP";
    QTest::newRow("not SDP") << "hello there" << "Bad Media Description";
    QTest::newRow("video only") << "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=-\r\nt=0 0\r\nm=video 4000 RTP/AVP 96\r\na=rtpmap:96 VP8/90000\r\n"
                                << "Incompatible SDP";
    QTest::newRow("G.729 only") << "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=-\r\nt=0 0\r\nm=audio 4000 RTP/AVP 18\r\na=rtpmap:18 G729/8000\r\n"
                                << "Incompatible SDP";
    QTest::newRow("no ICE or DTLS") << "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=-\r\nt=0 0\r\nc=IN IP4 127.0.0.1\r\nm=audio 4000 RTP/AVP 0\r\n"
                                    << "Incompatible SDP";
  }
  void unusableDescriptionsNameTheirCause() {
    QFETCH(QString, answer);
    QFETCH(QString, cause);
    CallEnd a(440);
    await(a.session->createOffer(MediaDirection::SendRecv));
    QCOMPARE(causeOf([&] { await(a.session->setRemoteAnswer(answer, false)); }), cause);
    CallEnd b(1000);
    QCOMPARE(causeOf([&] { await(b.session->answerOffer(answer, MediaDirection::SendRecv)); }), cause);
  }

  // The account's ICE servers when it has any, else the stack's default: the STUN server that
  // gathering asks for our public address shows which list the session took.
  void iceServersOfTheAccountElseTheDefault_data() {
    QTest::addColumn<bool>("accountHasServers");
    QTest::newRow("the account's servers") << true;
    QTest::newRow("none in the account: the default") << false;
  }
  void iceServersOfTheAccountElseTheDefault() {
    QFETCH(bool, accountHasServers);
    QUdpSocket account, fallback;
    QVERIFY(account.bind(QHostAddress::LocalHost, 0));
    QVERIFY(fallback.bind(QHostAddress::LocalHost, 0));
    const auto stunAt = [](const QUdpSocket &s) {
      return tavu::sipua::IceServer{{QStringLiteral("urls"), QStringLiteral("stun:127.0.0.1:%1").arg(s.localPort())}};
    };
    ToneMeter ear;
    WebRtcMediaOptions options = testOptions(440, &ear);
    options.defaultIceServers = {stunAt(fallback)};
    options.gatheringTimeout = 500ms;  // nobody answers the STUN requests
    tavu::sipua::MediaConfig config;
    if (accountHasServers) config.iceServers = {stunAt(account)};
    WebRtcMediaSession session(options, config);
    await(session.createOffer(MediaDirection::SendRecv));
    QUdpSocket &asked = accountHasServers ? account : fallback;
    QUdpSocket &unasked = accountHasServers ? fallback : account;
    QTRY_VERIFY_WITH_TIMEOUT(asked.hasPendingDatagrams(), kFlowTimeout);
    QVERIFY(!unasked.hasPendingDatagrams());
  }

  void closedSessionIsQuiet() {
    CallEnd a(440), b(1000);
    call(a, b);
    QTRY_VERIFY2_WITH_TIMEOUT(b.ear.hears(a.tone), heard(a, b).constData(), kFlowTimeout);
    a.session->close();
    a.session->close();
    QCOMPARE(causeOf([&] { await(a.session->createOffer(MediaDirection::SendRecv)); }),
             QStringLiteral("WebRTC Error"));
    QTRY_VERIFY2_WITH_TIMEOUT(b.ear.silent(), heard(a, b).constData(), kFlowTimeout);
    QVERIFY(a.failures.isEmpty());
  }
};

TAVU_TEST_GUILESS_MAIN(WebRtcSessionTest)
#include "webrtc_session_test.moc"
