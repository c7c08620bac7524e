/*
 * Runs a PulseAudio daemon as a child process. Its home, runtime and config folders all point into
 * a temporary folder, and it listens on a unix socket there with a null sink and a null source
 * loaded. Once the socket exists, start sets PULSE_SERVER for this process so that the media stack
 * here connects to it. clientEnvironment, load, unload and setDefaults use that socket through
 * pactl, so they need start to have succeeded. The destructor clears PULSE_SERVER and stops the
 * daemon, first politely, then by force.
 */
#include "platform/audio/testing/private_pulse.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <signal.h>
#include <sys/prctl.h>

namespace tavu::platform::testing {

QString PrivatePulse::start() {
  const QString program = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
  // Each failure returns a short reason for the test to skip with; an empty text means the server
  // is up.
  if (program.isEmpty()) return QStringLiteral("pulseaudio is not installed");
  if (!dir_.isValid()) return QStringLiteral("no temporary folder");
  socket_ = dir_.filePath(QStringLiteral("native"));
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("HOME"), dir_.path());
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.path());
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_.path());
  const QString config = dir_.filePath(QStringLiteral("daemon.conf"));
  QFile file(config);
  // The daemon reads this file as its configuration: rescue-streams = no keeps streams from being
  // moved to another device when theirs goes away.
  if (!file.open(QIODevice::WriteOnly) || file.write("rescue-streams = no\n") < 0) return QStringLiteral("no server configuration");
  file.close();
  env.insert(QStringLiteral("PULSE_CONFIG"), config);
  process_.setProcessEnvironment(env);
  process_.setProcessChannelMode(QProcess::MergedChannels);
  // A test killed by a signal never runs the destructor: the server then goes with it.
  process_.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
  // --daemonize=no keeps the server as this QProcess's child, -n loads only the modules listed
  // here, --exit-idle-time=-1 keeps it running while idle, and auth-anonymous=1 lets clients
  // connect without a cookie.
  process_.start(program, {QStringLiteral("--daemonize=no"), QStringLiteral("-n"), QStringLiteral("--exit-idle-time=-1"),
                           QStringLiteral("--use-pid-file=no"), QStringLiteral("--disable-shm=yes"),
                           QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") + socket_,
                           QStringLiteral("--load=module-null-sink sink_name=%1 sink_properties=device.description=TavuTestSink").arg(kSink),
                           QStringLiteral("--load=module-null-source source_name=%1 description=TavuTestMic").arg(kMic)});
  if (!process_.waitForStarted(5000)) return QStringLiteral("pulseaudio did not start");
  // The socket file appears once the server accepts clients. It is polled up to 100 times;
  // waitForFinished also returns early if the server exits, and the next round then reports its
  // output.
  for (int i = 0; i < 100 && !QFileInfo::exists(socket_); ++i) {
    if (process_.state() != QProcess::Running)
      return QStringLiteral("pulseaudio exited: ") + QString::fromLocal8Bit(process_.readAll()).trimmed();
    process_.waitForFinished(100);  // waits for the server to come up, at most 10 s in all
  }
  if (!QFileInfo::exists(socket_)) return QStringLiteral("pulseaudio opened no socket");
  qputenv("PULSE_SERVER", ("unix:" + socket_).toLocal8Bit());
  return {};
}

QProcessEnvironment PrivatePulse::clientEnvironment() const {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + socket_);
  env.insert(QStringLiteral("HOME"), dir_.path());
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.path());
  return env;
}

namespace {

// Runs pactl; its output in *output, when given.
QString pactl(const QProcessEnvironment &env, const QStringList &args, QString *output = nullptr) {
  QProcess p;
  p.setProcessEnvironment(env);
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(QStringLiteral("pactl"), args);
  // Success only if pactl finishes within 5 s with exit code 0; a timeout or crash counts as
  // failure, and since the channels are merged its error text goes into the reason.
  const bool done = p.waitForFinished(5000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  const QString text = QString::fromLocal8Bit(p.readAll()).trimmed();
  if (!done) return QStringLiteral("pactl %1 failed: %2").arg(args.join(QLatin1Char(' ')), text);
  if (output) *output = text;
  return {};
}

}  // namespace

QString PrivatePulse::load(const QString &module, const QString &arguments, int *index) {
  QString output;
  // Arguments are split on spaces, so "sink_name=a rate=48000" becomes two arguments and no single
  // argument may hold a space.
  const QString problem = pactl(clientEnvironment(), QStringList{QStringLiteral("load-module"), module} +
                                                         arguments.split(QLatin1Char(' '), Qt::SkipEmptyParts),
                                &output);
  // On success pactl load-module prints the new module's index; output that is not a number gives
  // 0.
  if (problem.isEmpty() && index) *index = output.toInt();
  return problem;
}

QString PrivatePulse::unload(int index) {
  return pactl(clientEnvironment(), {QStringLiteral("unload-module"), QString::number(index)});
}

QString PrivatePulse::setDefaults(const QString &sink, const QString &source) {
  QString problem = pactl(clientEnvironment(), {QStringLiteral("set-default-sink"), sink});
  // The source is set only if the sink was, and the first failure is returned.
  if (problem.isEmpty()) problem = pactl(clientEnvironment(), {QStringLiteral("set-default-source"), source});
  return problem;
}

PrivatePulse::~PrivatePulse() {
  qunsetenv("PULSE_SERVER");
  if (process_.state() != QProcess::NotRunning) {
    process_.terminate();
    // Three seconds after the termination request, a server that has not exited is killed.
    if (!process_.waitForFinished(3000)) process_.kill();
    process_.waitForFinished(3000);
  }
}

}  // namespace tavu::platform::testing
