// A media relay between a WebRTC end and a plain RTP end: the proxy hands every offer to the
// relay, which turns ICE + DTLS-SRTP + rtcp-mux into plain RTP/AVP and back. Both ends run the
// real user agent; each end's tone is heard at the other, whichever of them calls, the WebRTC
// end's digits reach the plain end as telephone events, and a hold from either end (a
// re-INVITE through the relay) stops the audio until the resume.

#include "tests/call_media/media_line.h"
#include "tests/peers/rtpengine_peer.h"
#include "tests/suites/test_suite.h"

#include <QTest>

using namespace tavu::sipua;
using namespace tavu::testing;

class CallMediaBridgeTest : public QObject {
  Q_OBJECT
 private:
  RtpenginePeer relay_;
  KamailioPeer proxy_;
  std::unique_ptr<WebRtcLine> webrtc_;
  std::unique_ptr<PlainLine> plain_;

  QString peerLogs() const { return proxy_.logText().right(1500) + QLatin1Char('\n') + relay_.logText().right(1500); }

 private slots:
  void initTestCase() {
    QVERIFY2(relay_.start(), qPrintable(relay_.errorString()));
    KamailioPeer::Options options;
    options.mediaRelay = relay_.controlSocket();
    QVERIFY2(proxy_.start(options), qPrintable(proxy_.errorString()));
    webrtc_ = std::make_unique<WebRtcLine>(QStringLiteral("1001"), 440.0);
    plain_ = std::make_unique<PlainLine>(QStringLiteral("1003"), 1000.0);
    QVERIFY2(webrtc_->registerAt(proxy_), qPrintable(peerLogs()));
    QVERIFY2(plain_->registerAt(proxy_), qPrintable(peerLogs()));
  }
  void cleanup() {
    QVERIFY(webrtc_->hangUpAll());
    QVERIFY(plain_->hangUpAll());
    plain_->media.digits.clear();
  }
  void cleanupTestCase() {
    webrtc_.reset();
    plain_.reset();
    proxy_.stop();
    relay_.stop();
  }

  void tonesCrossTheRelay_data() {
    QTest::addColumn<bool>("webrtcCalls");
    QTest::newRow("WebRTC end calls the plain end") << true;
    QTest::newRow("plain end calls the WebRTC end") << false;
  }
  void tonesCrossTheRelay() {
    QFETCH(bool, webrtcCalls);
    const CallLegs legs = webrtcCalls ? connectCall(*webrtc_, *plain_)
                                      : connectCall(*plain_, *webrtc_);
    QVERIFY2(legs.out, qPrintable(peerLogs()));
    QTRY_VERIFY2_WITH_TIMEOUT(plain_->media.ear.hears(webrtc_->media.tone), qPrintable(peerLogs()), kFlowWait);
    QTRY_VERIFY2_WITH_TIMEOUT(webrtc_->media.ear.hears(plain_->media.tone), qPrintable(peerLogs()), kFlowWait);

    // The WebRTC end spoke DTLS-SRTP with the relay and settled on the one codec both ends have.
    QVERIFY(webrtc_->media.last()->peerVerified());
    QCOMPARE(webrtc_->media.last()->codecName(), QStringLiteral("PCMU"));
    QVERIFY(webrtc_->media.failures.isEmpty());
    // The plain end saw plain RTP from the relay, never the WebRTC end's own transport.
    const QString seen = plain_->media.last()->remoteSdp();
    QVERIFY2(seen.contains(QLatin1String(" RTP/AVP ")), qPrintable(seen));
    QVERIFY2(!seen.contains(QLatin1String("a=fingerprint")) && !seen.contains(QLatin1String("a=candidate")) &&
                 !seen.contains(QLatin1String("a=ice-ufrag")),
             qPrintable(seen));
  }

  // Digits for a menu or a mailbox behind the relay: the WebRTC end's telephone events reach the
  // plain end in order, whichever end's offer set up the call.
  void digitsCrossTheRelay_data() { tonesCrossTheRelay_data(); }
  void digitsCrossTheRelay() {
    QFETCH(bool, webrtcCalls);
    const CallLegs legs = webrtcCalls ? connectCall(*webrtc_, *plain_) : connectCall(*plain_, *webrtc_);
    QVERIFY2(legs.out, qPrintable(peerLogs()));
    QTRY_VERIFY2_WITH_TIMEOUT(plain_->media.ear.hears(webrtc_->media.tone), qPrintable(peerLogs()), kFlowWait);
    const QString tones = QStringLiteral("1#9*0D");
    (webrtcCalls ? legs.out : legs.in)->sendDtmf(tones);
    QTRY_COMPARE_WITH_TIMEOUT(plain_->media.digits, tones, kFlowWait);
  }

  void holdAcrossTheRelay_data() {
    QTest::addColumn<bool>("webrtcHolds");
    QTest::newRow("WebRTC end holds") << true;
    QTest::newRow("plain end holds") << false;
  }
  void holdAcrossTheRelay() {
    QFETCH(bool, webrtcHolds);
    const CallLegs legs = connectCall(*webrtc_, *plain_);
    QVERIFY2(legs.out, qPrintable(peerLogs()));
    const auto bothHear = [&] {
      return plain_->media.ear.hears(webrtc_->media.tone) && webrtc_->media.ear.hears(plain_->media.tone);
    };
    const auto bothSilent = [&] { return plain_->media.ear.silent() && webrtc_->media.ear.silent(); };
    QTRY_VERIFY2_WITH_TIMEOUT(bothHear(), qPrintable(peerLogs()), kFlowWait);

    const auto holder = webrtcHolds ? legs.out : legs.in;
    auto &held = webrtcHolds ? plain_->events : webrtc_->events;
    const auto heldLeg = webrtcHolds ? legs.in : legs.out;
    holder->hold();
    QTRY_VERIFY_WITH_TIMEOUT(held.lastCall(CallState::Hold, heldLeg.get()), kSignalWait);
    QTRY_VERIFY2_WITH_TIMEOUT(bothSilent(), qPrintable(peerLogs()), kFlowWait);
    holder->unhold();
    QTRY_VERIFY_WITH_TIMEOUT(held.lastCall(CallState::Unhold, heldLeg.get()), kSignalWait);
    QTRY_VERIFY2_WITH_TIMEOUT(bothHear(), qPrintable(peerLogs()), kFlowWait);
    QVERIFY(webrtc_->media.failures.isEmpty());
  }
};

TAVU_TEST_GUILESS_MAIN(CallMediaBridgeTest)
#include "call_media_bridge_test.moc"
