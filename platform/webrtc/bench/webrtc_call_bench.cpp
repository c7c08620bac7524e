// Benchmark of the call media on loopback (not a test): set-up time from the offer to the first
// decoded audio at both ends, CPU time per second of a two-way Opus call, memory per call.
//
//   webrtc_call_bench [calls=5] [cpu-seconds=10]
//
// The process warms the media up first, as the program does when it starts.

#include "platform/webrtc/media_warm_up.h"
#include "platform/webrtc/tests/spin_until.h"
#include "platform/webrtc/tests/call_pair.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace tavu::media;
using namespace tavu::media::testing;
using tavu::sipua::MediaDirection;

namespace {

double cpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec + u.ru_stime.tv_usec / 1e6;
}

double rssMiB() {
  QFile f(QStringLiteral("/proc/self/statm"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  const QList<QByteArray> fields = f.readAll().split(' ');
  return fields.value(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

struct Call {
  std::unique_ptr<CallEnd> a = std::make_unique<CallEnd>(440);
  std::unique_ptr<CallEnd> b = std::make_unique<CallEnd>(1000);
};

struct Setup {
  double offerMs = -1;   // createOffer, candidates gathered
  double answerMs = -1;  // answerOffer, candidates gathered
  double audioMs = -1;   // from the start until both ends decode the other's audio
};

// Offer, answer, then both ends decoding the other's audio.
Setup connect(Call &call) {
  Setup s;
  QElapsedTimer t;
  t.start();
  const QString offer = await(call.a->session->createOffer(MediaDirection::SendRecv));
  s.offerMs = double(t.nsecsElapsed()) / 1e6;
  const QString answer = await(call.b->session->answerOffer(offer, MediaDirection::SendRecv));
  s.answerMs = double(t.nsecsElapsed()) / 1e6 - s.offerMs;
  await(call.a->session->setRemoteAnswer(answer, false));
  const bool ok = spinUntil([&] { return call.a->ear.level() > 0.01 && call.b->ear.level() > 0.01; }, 10000);
  if (!ok)
    std::printf("no tone: a hears %.0f Hz at %.3f, b hears %.0f Hz at %.3f\n", call.a->ear.frequency().value_or(0),
                call.a->ear.level(), call.b->ear.frequency().value_or(0), call.b->ear.level());
  if (ok) s.audioMs = double(t.nsecsElapsed()) / 1e6;
  return s;
}

}  // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const int calls = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
  const int cpuSecondsWanted = argc > 2 ? std::max(1, atoi(argv[2])) : 10;
  ensureGstreamer();
  {
    QElapsedTimer t;
    t.start();
    waitForMediaWarmUp();
    std::printf("warm-up (plugins, DTLS certificate, on a worker thread at start): %.0f ms\n",
                double(t.nsecsElapsed()) / 1e6);
  }

  // Set-up: calls one after another.
  std::vector<double> audio, offers, answers;
  for (int i = 0; i < calls; ++i) {
    Call c;
    const Setup s = connect(c);
    audio.push_back(s.audioMs);
    offers.push_back(s.offerMs);
    answers.push_back(s.answerMs);
  }
  auto report = [](const char *what, std::vector<double> v) {
    std::sort(v.begin(), v.end());
    std::printf("%s: min %.0f median %.0f max %.0f ms\n", what, v.front(), v[v.size() / 2], v.back());
  };
  std::printf("first call of the process: offer %.0f ms, answer %.0f ms, first audio %.0f ms\n", offers.front(),
              answers.front(), audio.front());
  report("offer ready (gathering included)", offers);
  report("answer ready (gathering included)", answers);
  report("offer to first decoded audio at both ends", audio);

  // CPU: one two-way Opus call, both ends in this process.
  {
    Call c;
    connect(c);
    const double cpu0 = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QEventLoop loop;
    QTimer::singleShot(cpuSecondsWanted * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    const double cpu = cpuSeconds() - cpu0;
    const double secs = double(wall.elapsed()) / 1000.0;
    std::printf("cpu: %.1f %% of one core per call end (two ends %.3f s CPU in %.1f s; includes the test tone "
                "sources and sinks)\n",
                100.0 * cpu / secs / 2.0, cpu, secs);
  }

  // Memory: resident size growth with `calls` simultaneous calls.
  {
    const double before = rssMiB();
    std::vector<std::unique_ptr<Call>> live;
    for (int i = 0; i < calls; ++i) {
      live.push_back(std::make_unique<Call>());
      connect(*live.back());
    }
    const double after = rssMiB();
    live.clear();
    // Let the sessions' last queued callbacks run before looking at what stays.
    spinUntil([] { return false; }, 500);
    const double closed = rssMiB();
    std::printf("memory: %.1f MiB per call (both ends), %d calls, RSS %.1f -> %.1f MiB, %.1f MiB after they ended\n",
                (after - before) / calls, calls, before, after, closed);
  }
  return 0;
}
