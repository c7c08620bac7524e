// Prints how many SIP messages per second the reader and writer handle, and the median
// REGISTER-to-200 and INVITE-to-ACK round trips through a loopback test proxy.
//
//   sipua_bench [rounds]     (default 20 round trips each)
#include "platform/sipua/sip_message.h"
#include "platform/sipua/testing/fake_media.h"
#include "platform/sipua/testing/recording_listener.h"
#include "platform/sipua/ws_user_agent.h"
#include "tests/peers/kamailio_peer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include <algorithm>
#include <cstdio>

using namespace tavu::sipua;
using namespace tavu::sipua::testing;
using tavu::testing::KamailioPeer;

namespace {

const QByteArray kInvite =
    "INVITE sip:1002@tavu.test SIP/2.0\r\n"
    "Via: SIP/2.0/WSS a.invalid;branch=z9hG4bK776asdhds\r\n"
    "Record-Route: <sip:127.0.0.1:5060;transport=ws;lr>\r\n"
    "Max-Forwards: 70\r\n"
    "From: \"Sara Ahmadi\" <sip:1001@tavu.test>;tag=1928301774\r\n"
    "To: <sip:1002@tavu.test>\r\n"
    "Call-ID: a84b4c76e66710@pc33.invalid\r\n"
    "CSeq: 314159 INVITE\r\n"
    "Contact: <sip:x8a@a.invalid;transport=ws>\r\n"
    "Allow: INVITE, ACK, CANCEL, BYE, UPDATE, REFER, NOTIFY, OPTIONS, INFO, MESSAGE\r\n"
    "User-Agent: Tavu Phone\r\n"
    "Content-Type: application/sdp\r\n"
    "Content-Length: 31\r\n\r\n"
    "v=0\r\no=- 1 1 IN IP4 0.0.0.0\r\ns=-\r\n";

double median(QList<double> v) {
  if (v.isEmpty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

UaSettings settingsFor(const KamailioPeer &peer, const QString &user) {
  UaSettings s;
  s.webSocketUrl = peer.wsUrl();
  s.sipUri = QStringLiteral("sip:%1@%2").arg(user, KamailioPeer::domain());
  s.password = KamailioPeer::account(user).password;
  return s;
}

// Times from CONNECTED to REGISTERED (REGISTER, 401, REGISTER with credentials, 200).
class RegisterTimer final : public UaListener {
 public:
  QElapsedTimer clock;
  double ms = -1;
  void onRegistrationState(RegistrationState s, const Cause &) override {
    if (s == RegistrationState::Registered && ms < 0) ms = clock.nsecsElapsed() / 1e6;
  }
  void onTransportState(TransportState s, const Cause &) override {
    if (s == TransportState::Connected) clock.start();
  }
  void onCallState(const std::shared_ptr<Call> &, CallState, Originator, const Cause &) override {}
};

// Answers every incoming call at once and notes when the ACK confirmed it.
class AutoAnswer final : public UaListener {
 public:
  QElapsedTimer *clock = nullptr;
  double ms = -1;
  void onRegistrationState(RegistrationState, const Cause &) override {}
  void onTransportState(TransportState, const Cause &) override {}
  void onCallState(const std::shared_ptr<Call> &call, CallState s, Originator, const Cause &) override {
    if (s == CallState::CallInitiation) call->answer({});
    if (s == CallState::Confirmed && ms < 0) ms = clock->nsecsElapsed() / 1e6;
  }
};

}  // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  const int rounds = argc > 1 ? qMax(1, atoi(argv[1])) : 20;

  {
    constexpr int n = 100000;
    QElapsedTimer t;
    t.start();
    qsizetype bytes = 0;
    for (int i = 0; i < n; ++i) bytes += parseSipMessage(kInvite).message->headers().size();
    const double parseRate = n / (t.nsecsElapsed() / 1e9);
    const SipMessage m = *parseSipMessage(kInvite).message;
    t.restart();
    for (int i = 0; i < n; ++i) bytes += m.serialize().size();
    const double writeRate = n / (t.nsecsElapsed() / 1e9);
    std::printf("parse:     %.0f messages/s (INVITE with SDP, %lld bytes)\n", parseRate,
                static_cast<long long>(kInvite.size()));
    std::printf("serialise: %.0f messages/s\n", writeRate);
    if (bytes == 0) return 1;
  }

  KamailioPeer peer;
  if (!peer.start()) {
    std::fprintf(stderr, "proxy did not start: %s\n", qPrintable(peer.errorString()));
    return 1;
  }

  QList<double> registers;
  for (int i = 0; i < rounds; ++i) {
    FakeMediaFactory media;
    WsUserAgent agent(media);
    RegisterTimer timer;
    agent.addListener(&timer);
    QCoro::waitFor(agent.start(settingsFor(peer, QStringLiteral("1001"))));
    if (!QTest::qWaitFor([&] { return timer.ms >= 0; }, 5000)) return 1;
    registers << timer.ms;
    agent.removeListener(&timer);
    agent.stop();
  }
  std::printf("REGISTER to 200 (with the 401 challenge): median %.2f ms over %d\n", median(registers), rounds);

  FakeMediaFactory mediaA, mediaB;
  WsUserAgent a(mediaA), b(mediaB);
  QCoro::waitFor(a.start(settingsFor(peer, QStringLiteral("1001"))));
  QCoro::waitFor(b.start(settingsFor(peer, QStringLiteral("1002"))));
  if (!QTest::qWaitFor([&] { return a.isRegistered() && b.isRegistered(); }, 5000)) return 1;
  QList<double> invites;
  for (int i = 0; i < rounds; ++i) {
    QElapsedTimer clock;
    AutoAnswer answer;
    answer.clock = &clock;
    b.addListener(&answer);
    clock.start();
    auto call = a.call(QStringLiteral("1002"), {});
    if (!call || !QTest::qWaitFor([&] { return answer.ms >= 0; }, 5000)) return 1;
    invites << answer.ms;
    b.removeListener(&answer);
    call->hangup();
    QTest::qWait(20);
  }
  std::printf("INVITE to ACK (407 challenge, auto-answer): median %.2f ms over %d\n", median(invites), rounds);
  a.stop();
  b.stop();
  return 0;
}
