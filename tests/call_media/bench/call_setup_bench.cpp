// Benchmark (not a test): the set-up time of a call between two real user agents with real
// media through the loopback proxy, from placing the call (its offer is gathered, then the
// INVITE goes out) to the first decoded audio at both ends. The callee answers as soon as the
// INVITE reaches it. No STUN: host candidates on loopback.
//
//   call_setup_bench [calls=9]

#include "platform/webrtc/media_warm_up.h"
#include "platform/webrtc/tests/spin_until.h"
#include "tests/call_media/media_line.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tavu::sipua;
using namespace tavu::testing;
using tavu::media::testing::spinUntil;

namespace {

struct Setup {
  double inviteMs = -1;  // from placing the call until the INVITE is on the wire (offer gathered)
  double audioMs = -1;   // from placing the call until both ends decode the other's tone
  double fromInviteMs() const { return audioMs < 0 ? -1 : audioMs - inviteMs; }
};

// A fresh pair of lines each time, so that no ear still holds the last call's audio.
Setup oneCall(const KamailioPeer &peer) {
  Setup s;
  WebRtcLine caller(QStringLiteral("1001"), 440.0);
  WebRtcLine callee(QStringLiteral("1002"), 1000.0);
  if (!caller.registerAt(peer) || !callee.registerAt(peer)) {
    std::printf("registration failed\n");
    return s;
  }
  QElapsedTimer t;
  t.start();
  auto out = caller.agent->call(callee.sipUri(), {});
  if (!out) return s;
  bool answered = false;
  const bool heard = spinUntil([&] {
    if (s.inviteMs < 0 && caller.events.lastCall(CallState::Connecting, out.get()))
      s.inviteMs = double(t.nsecsElapsed()) / 1e6;
    if (!answered && callee.events.incoming()) {
      answered = true;
      callee.events.incoming()->answer({});
    }
    return caller.media.ear.level() > 0.01 && callee.media.ear.level() > 0.01;
  }, 10000);
  if (heard) s.audioMs = double(t.nsecsElapsed()) / 1e6;
  caller.hangUpAll();
  callee.hangUpAll();
  return s;
}

void report(const char *what, std::vector<double> v) {
  v.erase(std::remove(v.begin(), v.end(), -1.0), v.end());
  if (v.empty()) {
    std::printf("%s: no call got through\n", what);
    return;
  }
  std::sort(v.begin(), v.end());
  std::printf("%s: min %.0f median %.0f max %.0f ms (%zu calls)\n", what, v.front(), v[v.size() / 2], v.back(),
              v.size());
}

}  // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const int calls = argc > 1 ? std::max(1, atoi(argv[1])) : 9;
  tavu::media::waitForMediaWarmUp();  // as the program does when it starts
  KamailioPeer peer;
  if (!peer.start()) {
    std::printf("the loopback proxy did not start: %s\n", qPrintable(peer.errorString()));
    return 1;
  }
  std::vector<double> invite, fromInvite, total;
  for (int i = 0; i < calls; ++i) {
    const Setup s = oneCall(peer);
    invite.push_back(s.inviteMs);
    fromInvite.push_back(s.fromInviteMs());
    total.push_back(s.audioMs);
  }
  report("placing the call to the INVITE on the wire (offer gathered)", invite);
  report("INVITE to first decoded audio at both ends", fromInvite);
  report("placing the call to first decoded audio at both ends", total);
  peer.stop();
  return 0;
}
