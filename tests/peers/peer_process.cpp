/*
 * Launches a peer's start script and later stops the process group it left behind. Signals go to
 * the negated pid, which addresses the group led by that pid, and each wait polls the leader every
 * 20 ms until it is gone or the deadline passes.
 */
#include "peer_process.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <csignal>
#include <sys/types.h>

namespace tavu::testing::peers {
namespace {

void waitGone(qint64 pid, int ms) {
  QDeadlineTimer deadline(ms);
  while (processAlive(pid) && !deadline.hasExpired()) QThread::msleep(20);
}

}  // namespace

// Signal 0 only checks existence; the guard keeps 0 and negatives, which would address groups,
// from counting as alive.
bool processAlive(qint64 pid) { return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0; }

qint64 readPid(const QString &pidFile) {
  QFile f(pidFile);
  if (!f.open(QIODevice::ReadOnly)) return 0;
  // Content that is not a number gives 0, treated as no process.
  return f.readAll().trimmed().toLongLong();
}

void stopGroup(qint64 pid) {
  if (!processAlive(pid)) return;
  ::kill(-static_cast<pid_t>(pid), SIGTERM);
  // Five seconds for a graceful exit, then SIGKILL and up to two more seconds; returns even if the
  // leader survives.
  waitGone(pid, 5000);
  if (processAlive(pid)) ::kill(-static_cast<pid_t>(pid), SIGKILL);
  waitGone(pid, 2000);
}

void killGroup(qint64 pid) {
  if (!processAlive(pid)) return;
  ::kill(-static_cast<pid_t>(pid), SIGKILL);
  waitGone(pid, 2000);
}

std::optional<QString> runStartScript(const QString &script, const QStringList &args,
                                      const QProcessEnvironment &extra, const QString &ownerVariable,
                                      QString &error) {
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(extra);
  // The script receives this process's pid under the given variable name.
  env.insert(ownerVariable, QString::number(QCoreApplication::applicationPid()));
  process.setProcessEnvironment(env);
  process.start(QStringLiteral("bash"), QStringList{script} + args);
  // Timeout, crash or nonzero exit all fail, with stderr as the error text.
  if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    process.kill();
    process.waitForFinished(2000);
    error = QString::fromUtf8(process.readAllStandardError());
    return std::nullopt;
  }
  const QString out = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
  error.clear();
  return out.section(QLatin1Char('\n'), -1);
}

}  // namespace tavu::testing::peers
