#pragma once
// What the test peers share: a start script run in a temporary folder that prints how to reach
// the peer, and a process group found through the pid file the script leaves there.

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavu::testing::peers {

bool processAlive(qint64 pid);
// The pid in a pid file; 0 when there is none.
qint64 readPid(const QString &pidFile);
// SIGTERM to the group, then SIGKILL when it is still there after a few seconds.
void stopGroup(qint64 pid);
// SIGKILL to the group, as in a crash.
void killGroup(qint64 pid);

// Runs `bash script args...` with the extra environment and the caller as the peer's owner
// (ownerVariable = this process's pid: the peer stops when the test process dies). Returns the
// last line the script printed, or nothing with the reason in error.
std::optional<QString> runStartScript(const QString &script, const QStringList &args,
                                      const QProcessEnvironment &extra, const QString &ownerVariable,
                                      QString &error);

}  // namespace tavu::testing::peers
