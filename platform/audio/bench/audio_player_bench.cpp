// Benchmark of the sound players' cost over repeated calls (not a test).
//
//   audio_player_bench [rings=20]
//       Plays the ringtone on one looping player the way a ringing call does (start, ring for a
//       while, stop) `rings` times, then the same with the ringback tone, on the default sink of
//       a private PulseAudio server (a null sink). Prints the threads and the resident memory of
//       the process after the first ring and after every fifth, and the threads by name at the
//       end.

#include "platform/audio/media_audio_player.h"
#include "platform/audio/testing/private_pulse.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QMap>
#include <QTimer>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>

using tavu::platform::MediaAudioPlayer;
using tavu::platform::testing::PrivatePulse;
using std::chrono::milliseconds;

namespace {

// Runs the event loop (deferred deletions included) for a while.
void spinFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

double rssMiB() {
  malloc_trim(0);
  QFile f(QStringLiteral("/proc/self/statm"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  const QList<QByteArray> fields = f.readAll().split(' ');
  return fields.value(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

QMap<QString, int> threadsByName() {
  QMap<QString, int> names;
  const QDir tasks(QStringLiteral("/proc/self/task"));
  for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
    if (comm.open(QIODevice::ReadOnly)) ++names[QString::fromUtf8(comm.readAll().trimmed())];
  }
  return names;
}

int threadCount() {
  int count = 0;
  for (int n : threadsByName()) count += n;
  return count;
}

void ring(MediaAudioPlayer &player, const QString &file, int rings, const char *label) {
  player.setLooping(true);
  player.setSource(file);
  for (int i = 1; i <= rings; ++i) {
    player.seek(milliseconds(0));
    player.play();
    spinFor(700);
    player.stop();
    spinFor(300);
    if (i == 1 || i % 5 == 0) std::printf("%-9s ring %2d: %3d threads, %6.1f MiB resident\n", label, i, threadCount(), rssMiB());
  }
}

}  // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  const int rings = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
  PrivatePulse pulse;
  if (const QString problem = pulse.start(); !problem.isEmpty()) {
    std::fprintf(stderr, "no private PulseAudio: %s\n", qPrintable(problem));
    return 1;
  }
  const QString sounds = QStringLiteral(TAVU_SOURCE_DIR "/assets/sounds/");
  std::printf("before any player: %d threads, %.1f MiB resident\n", threadCount(), rssMiB());
  {
    MediaAudioPlayer ringtone;
    ring(ringtone, sounds + QStringLiteral("tavu_ringtone.m4a"), rings, "ringtone");
    MediaAudioPlayer ringback;
    ring(ringback, sounds + QStringLiteral("ringback.wav"), rings, "ringback");
    std::printf("threads by name:");
    const QMap<QString, int> names = threadsByName();
    for (auto it = names.begin(); it != names.end(); ++it) std::printf(" %s×%d", qPrintable(it.key()), it.value());
    std::printf("\n");
  }
  spinFor(500);
  std::printf("players gone: %d threads, %.1f MiB resident\n", threadCount(), rssMiB());
  return 0;
}
