/*
 * Runs the proxy through start.sh in a temporary folder and tracks it through the kamailio.pid
 * file left in that folder. start stops any earlier instance and takes a new folder; restart
 * reuses the folder and the port of the URL from the last launch. stop and kill act on the whole
 * process group led by that pid. The domain and accounts are read afresh from sip_accounts.json on
 * every call.
 */
#include "kamailio_peer.h"

#include "peer_process.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

namespace tavu::testing {
namespace {

QString peersDir() { return QStringLiteral(TAVU_PEERS_DIR); }

}  // namespace

KamailioPeer::KamailioPeer() = default;

KamailioPeer::~KamailioPeer() { stop(); }

bool KamailioPeer::start(const Options &options) {
  // Stops a proxy from an earlier start, whose folder is then deleted when dir_ is replaced.
  stop();
  options_ = options;
  dir_ = std::make_unique<QTemporaryDir>();
  if (!dir_->isValid()) {
    error_ = QStringLiteral("no temporary folder");
    return false;
  }
  // No port argument, so start.sh picks the port.
  return launch(QString());
}

bool KamailioPeer::restart() {
  // url_ is set only by a successful launch, so an empty one means no proxy ever came up.
  if (!dir_ || url_.isEmpty()) {
    error_ = QStringLiteral("restart before start");
    return false;
  }
  kill();
  return launch(QString::number(url_.port()));
}

bool KamailioPeer::launch(const QString &port) {
  QProcessEnvironment env;
  env.insert(QStringLiteral("TAVU_KAMAILIO_DIGEST"), options_.digestAlgorithm);
  // Left out when empty, so the script sees no relay variable at all.
  if (!options_.mediaRelay.isEmpty()) env.insert(QStringLiteral("TAVU_KAMAILIO_RTPENGINE"), options_.mediaRelay);
  QStringList args{dir_->path()};
  if (!port.isEmpty()) args << port;
  const auto out = peers::runStartScript(peersDir() + QStringLiteral("/kamailio/start.sh"), args, env,
                                         QStringLiteral("TAVU_KAMAILIO_OWNER"), error_);
  if (!out) return false;
  url_ = QUrl(*out);
  if (!url_.isValid() || url_.port() <= 0) {
    error_ = QStringLiteral("start.sh printed no URL: ") + *out;
    return false;
  }
  return true;
}

QString KamailioPeer::pidFile() const { return dir_ ? dir_->filePath(QStringLiteral("kamailio.pid")) : QString(); }

// 0 when there is no folder or no readable pid; processAlive treats 0 as gone, so stop and kill
// then do nothing.
qint64 KamailioPeer::pid() const { return dir_ ? peers::readPid(pidFile()) : 0; }

bool KamailioPeer::isRunning() const { return peers::processAlive(pid()); }

void KamailioPeer::stop() {
  peers::stopGroup(pid());
  // Removed so a later pid() cannot return an old pid that another process may have reused.
  if (dir_) QFile::remove(pidFile());
}

void KamailioPeer::kill() {
  peers::killGroup(pid());
  // Children that outlive the group leader for a moment still hold the port.
  QThread::msleep(100);
  if (dir_) QFile::remove(pidFile());
}

QString KamailioPeer::logText() const {
  if (!dir_) return {};
  QFile f(dir_->filePath(QStringLiteral("kamailio.log")));
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

static QJsonObject accountsFile() {
  QFile f(peersDir() + QStringLiteral("/sip_accounts.json"));
  // A missing or unreadable file yields an empty object: empty domain and no accounts.
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QJsonDocument::fromJson(f.readAll()).object();
}

QString KamailioPeer::domain() { return accountsFile().value(QStringLiteral("domain")).toString(); }

QList<SipTestAccount> KamailioPeer::accounts() {
  QList<SipTestAccount> out;
  const QJsonArray list = accountsFile().value(QStringLiteral("accounts")).toArray();
  for (const auto &v : list) {
    const QJsonObject o = v.toObject();
    out.push_back({o.value(QStringLiteral("username")).toString(), o.value(QStringLiteral("password")).toString(),
                   o.value(QStringLiteral("displayName")).toString()});
  }
  return out;
}

SipTestAccount KamailioPeer::account(const QString &username) {
  for (const auto &a : accounts())
    if (a.username == username) return a;
  return {};
}

}  // namespace tavu::testing
