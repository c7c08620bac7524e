// Benchmark of the call media on loopback (not a test).
//
//   webrtc_call_bench [calls=5] [cpu-seconds=10]
//       Set-up time from the offer to the first decoded audio at both ends, CPU time per second
//       of a two-way Opus call, memory per call.
//   webrtc_call_bench cost [rounds=5] [seconds=8] [first-round=0]
//       What a call end costs in each configuration, measured side by side: every round runs one
//       call of each, in turn, and the figure is the median over the rounds. The configurations
//       add one part at a time (echo canceller, real devices, their period), so their
//       differences attribute the cost. Round r starts at configuration r (counted from
//       first-round, so that runs of one round each take turns too): none always runs first.
//       The program's configuration is also given by thread: each streaming thread carries its
//       element's name, so its figure is what the chain on that thread costs. Real devices are
//       the default source and sink of a private PulseAudio server (null devices) that the
//       benchmark starts.
//   webrtc_call_bench memory [calls=100]
//       Private memory while calls are placed and ended one after another, in the program's
//       configuration: after the first ten and after all of them.
//
// The process warms the media up first, as the program does when it starts.

#include "platform/audio/testing/private_pulse.h"
#include "platform/webrtc/media_warm_up.h"
#include "platform/webrtc/tests/spin_until.h"
#include "platform/webrtc/tests/call_pair.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace tavu::media;
using namespace tavu::media::testing;
using tavu::platform::testing::PrivatePulse;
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

// Private memory (what the process alone holds), in MiB, once the allocator has handed its
// free pages back: what stays is what is held, not what the allocator keeps for later.
double privateMiB() {
  malloc_trim(0);
  QFile f(QStringLiteral("/proc/self/smaps_rollup"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  double kib = 0;
  for (const QByteArray &line : f.readAll().split('\n'))
    if (line.startsWith("Private_Clean:") || line.startsWith("Private_Dirty:"))
      kib += line.simplified().split(' ').value(1).toDouble();
  return kib / 1024.0;
}

// The process's threads by id: each one's name and CPU seconds so far. GStreamer names a
// streaming thread after its element and pad ("pulsesrc0:src", cut to 15 characters), and its
// pooled threads take the name of each task they run, so a thread is told apart by its id.
struct ThreadTime {
  std::string name;  // up to the first ':' or '-', digits left out: the same thread of both ends
  double seconds = 0;
};
std::map<int, ThreadTime> threadTimes() {
  std::map<int, ThreadTime> out;
  const double hz = double(sysconf(_SC_CLK_TCK));
  const QDir tasks(QStringLiteral("/proc/self/task"));
  for (const QString &tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile f(tasks.filePath(tid + QStringLiteral("/stat")));
    if (!f.open(QIODevice::ReadOnly)) continue;
    const QByteArray line = f.readAll();
    const qsizetype open = line.indexOf('('), close = line.lastIndexOf(')');
    if (open < 0 || close < open) continue;
    ThreadTime &t = out[tid.toInt()];
    for (const char c : line.mid(open + 1, close - open - 1)) {
      if (c == ':' || c == '-') break;
      if (c < '0' || c > '9') t.name += c;
    }
    // After the name: the state (field 3), ... utime and stime (fields 14 and 15).
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    t.seconds = (fields.value(11).toDouble() + fields.value(12).toDouble()) / hz;
  }
  return out;
}

long contextSwitches() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_nvcsw + u.ru_nivcsw;
}

using Adjust = std::function<void(WebRtcMediaOptions &)>;

struct Call {
  explicit Call(const Adjust &adjust = {})
      : a(std::make_unique<CallEnd>(440, adjust)), b(std::make_unique<CallEnd>(1000, adjust)) {}
  std::unique_ptr<CallEnd> a;
  std::unique_ptr<CallEnd> b;
};

// The parts of a call end that a configuration has.
struct Configuration {
  const char *name;
  bool devices;  // the sound server's default source and sink, else a test tone and an appsink ear
  bool echoCanceller;
  std::chrono::milliseconds devicePeriod{20};
};

Adjust adjustFor(const Configuration &c) {
  return [c](WebRtcMediaOptions &o) {
    if (c.devices) o.makeSource = o.makeSink = nullptr;
    o.voiceProcessing = c.echoCanceller;
    o.devicePeriod = c.devicePeriod;
  };
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

struct Setup {
  double offerMs = -1;   // createOffer, candidates gathered
  double answerMs = -1;  // answerOffer, candidates gathered
  double audioMs = -1;   // from the start until both ends decode the other's audio
};

// Offer, answer, then both ends decoding the other's audio (on devices, where the ears hear
// nothing: both ends playing).
Setup connect(Call &call, bool devices = false) {
  Setup s;
  QElapsedTimer t;
  t.start();
  const QString offer = await(call.a->session->createOffer(MediaDirection::SendRecv));
  s.offerMs = double(t.nsecsElapsed()) / 1e6;
  const QString answer = await(call.b->session->answerOffer(offer, MediaDirection::SendRecv));
  s.answerMs = double(t.nsecsElapsed()) / 1e6 - s.offerMs;
  await(call.a->session->setRemoteAnswer(answer, false));
  const bool ok = devices ? spinUntil([&] { return call.a->session->isPlaying() && call.b->session->isPlaying(); }, 10000)
                          : spinUntil([&] { return call.a->ear.level() > 0.01 && call.b->ear.level() > 0.01; }, 10000);
  if (!ok)
    std::printf("no tone: a hears %.0f Hz at %.3f, b hears %.0f Hz at %.3f\n", call.a->ear.frequency().value_or(0),
                call.a->ear.level(), call.b->ear.frequency().value_or(0), call.b->ear.level());
  if (ok) s.audioMs = double(t.nsecsElapsed()) / 1e6;
  return s;
}

struct Cost {
  double cpuPercent;         // of one core, per call end
  double switchesPerSecond;  // the process's context switches, both ends
  std::map<std::string, double> threads;  // % of one core per call end, by thread name
};

// One call in the configuration, measured for `seconds` once both ends play.
Cost measure(const Configuration &c, int seconds) {
  Call call(adjustFor(c));
  connect(call, c.devices);
  spinUntil([] { return false; }, 500);  // past the start-up
  const double cpu0 = cpuSeconds();
  const long switches0 = contextSwitches();
  const auto threads0 = threadTimes();
  QElapsedTimer wall;
  wall.start();
  QEventLoop loop;
  QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
  loop.exec();
  const double secs = double(wall.elapsed()) / 1000.0;
  Cost cost{100.0 * (cpuSeconds() - cpu0) / secs / 2.0, double(contextSwitches() - switches0) / secs, {}};
  for (const auto &[tid, now] : threadTimes()) {
    const auto before = threads0.find(tid);
    cost.threads[now.name] += 100.0 * (now.seconds - (before == threads0.end() ? 0.0 : before->second.seconds)) / secs / 2.0;
  }
  return cost;
}

int cost(int rounds, int seconds, int firstRound) {
  PrivatePulse pulse;
  const QString problem = pulse.start();
  if (!problem.isEmpty()) {
    std::printf("no private PulseAudio: %s\n", qPrintable(problem));
    return 1;
  }
  using namespace std::chrono_literals;
  const Configuration configurations[] = {
      {"the program (echo canceller, devices, 20 ms period)", true, true},
      {"the program with the devices' own 10 ms period", true, true, 0ms},
      {"devices without the echo canceller", true, false},
      {"echo canceller, test tone and appsink ear", false, true},
      {"test tone and appsink ear (the benchmark's own ends)", false, false},
  };
  constexpr size_t kCount = std::size(configurations);
  std::vector<double> cpu[kCount];
  std::vector<double> switches[kCount];
  std::map<std::string, std::vector<double>> programThreads;  // one figure a round, by thread name
  for (int r = 0; r < rounds; ++r) {
    // Each round starts at another configuration: none always runs first.
    for (size_t k = 0; k < kCount; ++k) {
      const size_t i = (k + size_t(firstRound + r)) % kCount;
      const Cost c = measure(configurations[i], seconds);
      cpu[i].push_back(c.cpuPercent);
      switches[i].push_back(c.switchesPerSecond);
      if (i != 0) continue;
      for (const auto &[name, percent] : c.threads) {
        std::vector<double> &figures = programThreads[name];
        figures.resize(size_t(r) + 1, 0.0);
        figures[size_t(r)] = percent;
      }
    }
    std::printf("round %d of %d done\n", r + 1, rounds);
  }
  std::printf("CPU per call end, two-way Opus, median of %d rounds of %d s (context switches/s of both ends):\n", rounds,
              seconds);
  for (size_t i = 0; i < kCount; ++i)
    std::printf("  %5.2f %%  %6.0f/s  %s\n", median(cpu[i]), median(switches[i]), configurations[i].name);
  const double program = median(cpu[0]);
  std::printf("against the program: 10 ms period %+.2f, echo canceller %+.2f, devices %+.2f points\n",
              median(cpu[1]) - program, program - median(cpu[2]), program - median(cpu[3]));
  // Where the program's configuration spends it: GStreamer's streaming threads carry their
  // element's name, so each line is the chain that runs on that element's thread.
  std::vector<std::pair<double, std::string>> byThread;
  for (auto &[name, figures] : programThreads) {
    figures.resize(size_t(rounds), 0.0);  // a thread missing from a round spent nothing in it
    if (median(figures) >= 0.05) byThread.emplace_back(median(figures), name);
  }
  std::sort(byThread.rbegin(), byThread.rend());
  std::printf("the program's configuration by thread (median of the rounds, %% of one core per call end):\n");
  for (const auto &[percent, name] : byThread) std::printf("  thread %5.2f %%  %s\n", percent, name.c_str());
  return 0;
}

int memory(int calls) {
  PrivatePulse pulse;
  const QString problem = pulse.start();
  const bool devices = problem.isEmpty();
  if (!devices) std::printf("no private PulseAudio (%s): test tones and ears\n", qPrintable(problem));
  const Configuration program{"the program", devices, true};
  double afterTen = 0;
  for (int i = 1; i <= calls; ++i) {
    {
      Call call(adjustFor(program));
      connect(call, devices);
    }
    spinUntil([] { return false; }, 100);
    if (i == std::min(10, calls)) afterTen = privateMiB();
    if (i % 10 == 0) std::printf("after %d calls: %.1f MiB private\n", i, privateMiB());
  }
  spinUntil([] { return false; }, 1000);
  const double end = privateMiB();
  std::printf("private memory: %.1f MiB after %d calls, %.1f MiB after all %d: %+.1f %% (%+.0f KiB per call)\n",
              afterTen, std::min(10, calls), end, calls, 100.0 * (end - afterTen) / afterTen,
              calls > 10 ? (end - afterTen) * 1024.0 / (calls - 10) : 0.0);
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  ensureGstreamer();
  {
    QElapsedTimer t;
    t.start();
    waitForMediaWarmUp();
    std::printf("warm-up (plugins, DTLS certificate, on a worker thread at start): %.0f ms\n",
                double(t.nsecsElapsed()) / 1e6);
  }
  const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
  if (mode == "cost")
    return cost(argc > 2 ? std::max(1, atoi(argv[2])) : 5, argc > 3 ? std::max(1, atoi(argv[3])) : 8,
                argc > 4 ? std::max(0, atoi(argv[4])) : 0);
  if (mode == "memory") return memory(argc > 2 ? std::max(1, atoi(argv[2])) : 100);
  const int calls = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
  const int cpuSecondsWanted = argc > 2 ? std::max(1, atoi(argv[2])) : 10;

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
  const Cost c = measure(Configuration{"test tones and ears", false, false}, cpuSecondsWanted);
  std::printf("cpu: %.1f %% of one core per call end (includes the test tone sources and sinks), %.0f context "
              "switches/s\n",
              c.cpuPercent, c.switchesPerSecond);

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
