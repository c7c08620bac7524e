// Prints how many SIP messages per second the reader handles (ours and, where it is installed, a
// mature C stack's on the same bytes in the same run), how fast the writer is, and the median
// REGISTER-to-200 and INVITE-to-ACK round trips through a loopback test proxy.
//
//   sipua_bench [rounds]     (default 20 round trips each)
#include "platform/sipua/bench/message_mix.h"
#include "platform/sipua/bench/reference_parser.h"
#include "platform/sipua/sip_message.h"
#include "platform/sipua/sip_text.h"
#include "platform/sipua/testing/fake_media.h"
#include "platform/sipua/testing/recording_listener.h"
#include "platform/sipua/ws_user_agent.h"
#include "tests/peers/kamailio_peer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>

using namespace tavu::sipua;
using namespace tavu::sipua::testing;
using tavu::testing::KamailioPeer;

namespace {

// What a line reads of every message: the From tag, Call-ID, CSeq, the top Via's branch and
// Content-Length. Answers a number made of them (so nothing is optimised away), -1 on failure.
long long ourRead(const QByteArray &message) {
  const ParseResult parsed = parseSipMessage(message);
  if (!parsed.message) return -1;
  const SipMessage &m = *parsed.message;
  const auto from = parseNameAddr(m.header(QStringLiteral("From")));
  const auto via = parseVia(m.firstValue(QStringLiteral("Via")));
  if (!from || !via) return -1;
  return static_cast<long long>(m.cseqNumber()) + m.header(QStringLiteral("Content-Length")).toLongLong() +
         m.header(QStringLiteral("Call-ID")).size() + from->tag().size() + via->branch().size();
}

// Messages per second of one reader over the whole mix, `passes` times.
template <typename Read>
double readRate(Read read, int passes) {
  const QList<QByteArray> &mix = bench::messageMix();
  long long sum = 0;
  QElapsedTimer t;
  t.start();
  for (int i = 0; i < passes; ++i)
    for (const QByteArray &message : mix) sum += read(message);
  const double rate = passes * mix.size() / (t.nsecsElapsed() / 1e9);
  return sum < 0 ? 0 : rate;
}

// Spins the event loop until `done` is called or the time runs out (no polling sleeps, so the
// round trips are not rounded up to a poll interval).
class EventWait {
 public:
  bool wait(int ms) {
    if (done_) return true;
    QTimer::singleShot(ms, &loop_, &QEventLoop::quit);
    loop_.exec();
    return done_;
  }
  void done() {
    done_ = true;
    loop_.quit();
  }
  void reset() { done_ = false; }

 private:
  QEventLoop loop_;
  bool done_ = false;
};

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
  EventWait registered;
  double ms = -1;
  void onRegistrationState(RegistrationState s, const Cause &) override {
    if (s != RegistrationState::Registered || ms >= 0) return;
    ms = clock.nsecsElapsed() / 1e6;
    registered.done();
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
  EventWait confirmed;
  double ms = -1;
  void onRegistrationState(RegistrationState, const Cause &) override {}
  void onTransportState(TransportState, const Cause &) override {}
  void onCallState(const std::shared_ptr<Call> &call, CallState s, Originator, const Cause &) override {
    if (s == CallState::CallInitiation) call->answer({});
    if (s != CallState::Confirmed || ms >= 0) return;
    ms = clock->nsecsElapsed() / 1e6;
    confirmed.done();
  }
};

}  // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  const int rounds = argc > 1 ? qMax(1, atoi(argv[1])) : 20;

  {
    // Eleven rounds, ours and the reference's in turn and each going first in every other round,
    // so both see the same load and neither always starts on caches the other left; both read
    // the mix once first. The ratio is taken per round, of two readings made one after the other.
    constexpr int passes = 10000;
    constexpr int roundCount = 11;
    const bool reference = bench::referenceParserAvailable();
    readRate(ourRead, passes / 10);
    if (reference) readRate(bench::referenceRead, passes / 10);
    QList<double> ours, theirs, ratios;
    for (int round = 0; round < roundCount; ++round) {
      const bool oursFirst = round % 2 == 0;
      if (oursFirst) ours << readRate(ourRead, passes);
      if (reference) theirs << readRate(bench::referenceRead, passes);
      if (!oursFirst) ours << readRate(ourRead, passes);
      if (reference) ratios << (theirs.back() > 0 ? ours.back() / theirs.back() : 0);
    }
    if (median(ours) == 0 || (reference && median(theirs) == 0)) {
      std::fprintf(stderr, "a reader refused a message of the mix\n");
      return 1;
    }
    std::printf("parse and read: %.0f messages/s (REGISTER, 401, INVITE, 200, BYE, NOTIFY)\n", median(ours));
    if (reference)
      std::printf("reference C stack on the same bytes: %.0f messages/s (ours is %.2fx; rounds %.2f-%.2fx)\n",
                  median(theirs), median(ratios), *std::min_element(ratios.cbegin(), ratios.cend()),
                  *std::max_element(ratios.cbegin(), ratios.cend()));
    else
      std::printf("reference C stack: not installed (libsofia-sip-ua-dev)\n");

    QList<SipMessage> parsed;
    for (const QByteArray &message : bench::messageMix()) parsed << *parseSipMessage(message).message;
    qsizetype bytes = 0;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < passes; ++i)
      for (const SipMessage &m : parsed) bytes += m.serialize().size();
    std::printf("serialise: %.0f messages/s\n", passes * parsed.size() / (t.nsecsElapsed() / 1e9));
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
    if (!timer.registered.wait(5000)) return 1;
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
    if (!call || !answer.confirmed.wait(5000)) return 1;
    invites << answer.ms;
    b.removeListener(&answer);
    call->hangup();
    EventWait settle;
    settle.wait(20);
  }
  std::printf("INVITE to ACK (407 challenge, auto-answer): median %.2f ms over %d\n", median(invites), rounds);
  a.stop();
  b.stop();
  return 0;
}
