/*
 * Runs rtpengine through its start script in a fresh temporary folder and keeps the control socket
 * the script printed as its last line. The running relay is found only through the pid file in
 * that folder: pid(), isRunning() and stop() all read it. stop() removes the file after signalling
 * the group, so a later pid() reads 0. Each start first stops any earlier relay before the folder
 * is replaced.
 */
#include "rtpengine_peer.h"

#include "peer_process.h"

#include <QFile>

namespace tavu::testing {

RtpenginePeer::RtpenginePeer() = default;

RtpenginePeer::~RtpenginePeer() { stop(); }

bool RtpenginePeer::start() {
  stop();
  dir_ = std::make_unique<QTemporaryDir>();
  if (!dir_->isValid()) {
    error_ = QStringLiteral("no temporary folder");
    return false;
  }
  const auto out = peers::runStartScript(QStringLiteral(TAVU_PEERS_DIR "/rtpengine/start.sh"), {dir_->path()}, {},
                                         QStringLiteral("TAVU_RTPENGINE_OWNER"), error_);
  if (!out) return false;
  // Only a loopback UDP control socket is accepted; any other last line counts as a failed start,
  // and whatever the script started is stopped.
  if (!out->startsWith(QLatin1String("udp:127.0.0.1:"))) {
    error_ = QStringLiteral("start.sh printed no control socket: ") + *out;
    stop();
    return false;
  }
  socket_ = *out;
  return true;
}

qint64 RtpenginePeer::pid() const { return dir_ ? peers::readPid(dir_->filePath(QStringLiteral("rtpengine.pid"))) : 0; }

bool RtpenginePeer::isRunning() const { return peers::processAlive(pid()); }

void RtpenginePeer::stop() {
  peers::stopGroup(pid());
  if (dir_) QFile::remove(dir_->filePath(QStringLiteral("rtpengine.pid")));
}

QString RtpenginePeer::logText() const {
  if (!dir_) return {};
  QFile f(dir_->filePath(QStringLiteral("rtpengine.log")));
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

}  // namespace tavu::testing
