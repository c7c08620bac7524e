// Two real user agents with real call media call each other through the loopback registrar and
// proxy: each side's tone is heard at the other, digits arrive as telephone events in order,
// hold stops the audio both ways and resume brings it back, mute silences only the sender.

#include "tests/call_media/media_line.h"
#include "tests/suites/test_suite.h"

#include <QTest>

using namespace tavu::sipua;
using namespace tavu::testing;

namespace {

bool hears(WebRtcLine &line, const WebRtcLine &from) { return line.media.ear.hears(from.media.tone); }

}  // namespace

class CallMediaKamailioTest : public QObject {
  Q_OBJECT
 private:
  KamailioPeer peer_;
  std::unique_ptr<WebRtcLine> caller_;
  std::unique_ptr<WebRtcLine> callee_;

  // A fresh call from caller to callee, with each tone already heard at the other end.
  CallLegs connected() {
    CallLegs legs = connectCall(*caller_, *callee_);
    if (!legs.out) return {};
    if (!QTest::qWaitFor([&] { return hears(*callee_, *caller_) && hears(*caller_, *callee_); }, kFlowWait)) return {};
    return legs;
  }
  WebRtcLine &side(bool callerSide) { return callerSide ? *caller_ : *callee_; }
  static std::shared_ptr<Call> leg(const CallLegs &legs, bool callerSide) { return callerSide ? legs.out : legs.in; }

 private slots:
  void initTestCase() {
    QVERIFY2(peer_.start(), qPrintable(peer_.errorString()));
    caller_ = std::make_unique<WebRtcLine>(QStringLiteral("1001"), 440.0);
    callee_ = std::make_unique<WebRtcLine>(QStringLiteral("1002"), 1000.0);
    QVERIFY2(caller_->registerAt(peer_), qPrintable(peer_.logText().right(2000)));
    QVERIFY2(callee_->registerAt(peer_), qPrintable(peer_.logText().right(2000)));
  }
  void cleanup() {
    QVERIFY(caller_->hangUpAll());
    QVERIFY(callee_->hangUpAll());
    caller_->media.digits.clear();
    callee_->media.digits.clear();
  }
  void cleanupTestCase() {
    caller_.reset();
    callee_.reset();
    peer_.stop();
  }

  void tonesCrossBothWays() {
    const CallLegs legs = connected();
    QVERIFY2(legs.out, qPrintable(peer_.logText().right(2000)));
    for (auto *line : {caller_.get(), callee_.get()}) {
      QCOMPARE(line->media.last()->codecName(), QStringLiteral("OPUS"));
      QVERIFY(line->media.last()->peerVerified());
      QVERIFY(line->media.failures.isEmpty());
    }
  }

  void digitsArriveInOrder_data() {
    QTest::addColumn<bool>("callerSends");
    QTest::addColumn<QString>("tones");
    QTest::newRow("caller sends") << true << QStringLiteral("1#9*0D");
    QTest::newRow("callee sends") << false << QStringLiteral("52A");
  }
  void digitsArriveInOrder() {
    QFETCH(bool, callerSends);
    QFETCH(QString, tones);
    const CallLegs legs = connected();
    QVERIFY(legs.out);
    // Sent as one string, then one more digit while the first ones may still be playing.
    leg(legs, callerSends)->sendDtmf(tones);
    leg(legs, callerSends)->sendDtmf(QStringLiteral("7"));
    QTRY_COMPARE_WITH_TIMEOUT(side(!callerSends).media.digits, tones + QLatin1Char('7'), kFlowWait);
    QVERIFY(side(callerSends).media.digits.isEmpty());
  }

  void holdStopsFlowAndResumeRestarts_data() {
    QTest::addColumn<bool>("callerHolds");
    QTest::newRow("caller holds") << true;
    QTest::newRow("callee holds") << false;
  }
  void holdStopsFlowAndResumeRestarts() {
    QFETCH(bool, callerHolds);
    const CallLegs legs = connected();
    QVERIFY(legs.out);
    WebRtcLine &holder = side(callerHolds);
    WebRtcLine &held = side(!callerHolds);
    leg(legs, callerHolds)->hold();
    QTRY_VERIFY_WITH_TIMEOUT(held.events.lastCall(CallState::Hold, leg(legs, !callerHolds).get()), kSignalWait);
    QCOMPARE(held.events.lastCall(CallState::Hold)->originator, Originator::Remote);
    // Neither side hears the other while the call is held.
    QTRY_VERIFY_WITH_TIMEOUT(holder.media.ear.silent() && held.media.ear.silent(), kFlowWait);
    QVERIFY(!holder.media.last()->isSending() && !held.media.last()->isSending());

    leg(legs, callerHolds)->unhold();
    QTRY_VERIFY_WITH_TIMEOUT(held.events.lastCall(CallState::Unhold, leg(legs, !callerHolds).get()), kSignalWait);
    QTRY_VERIFY_WITH_TIMEOUT(hears(holder, held) && hears(held, holder), kFlowWait);
    QVERIFY(holder.media.failures.isEmpty() && held.media.failures.isEmpty());
  }

  void muteSilencesOnlyTheSender_data() {
    QTest::addColumn<bool>("callerMutes");
    QTest::newRow("caller mutes") << true;
    QTest::newRow("callee mutes") << false;
  }
  void muteSilencesOnlyTheSender() {
    QFETCH(bool, callerMutes);
    const CallLegs legs = connected();
    QVERIFY(legs.out);
    WebRtcLine &muter = side(callerMutes);
    WebRtcLine &other = side(!callerMutes);
    const int eventsBefore = int(other.events.calls.size());
    leg(legs, callerMutes)->mute();
    QTRY_VERIFY_WITH_TIMEOUT(other.media.ear.silent(), kFlowWait);
    QVERIFY(hears(muter, other));
    // No signalling: the far end's call saw nothing happen.
    QCOMPARE(int(other.events.calls.size()), eventsBefore);
    leg(legs, callerMutes)->unmute();
    QTRY_VERIFY_WITH_TIMEOUT(hears(other, muter), kFlowWait);
  }
};

TAVU_TEST_GUILESS_MAIN(CallMediaKamailioTest)
#include "call_media_kamailio_test.moc"
