#include "kamailio_peer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>

#include <csignal>
#include <sys/types.h>

namespace tavu::testing {
namespace {

QString peersDir() { return QStringLiteral(TAVU_PEERS_DIR); }

bool processAlive(qint64 pid) { return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0; }

void waitGone(qint64 pid, int ms) {
  QDeadlineTimer deadline(ms);
  while (processAlive(pid) && !deadline.hasExpired()) QThread::msleep(20);
}

}  // namespace

KamailioPeer::KamailioPeer() = default;

KamailioPeer::~KamailioPeer() { stop(); }

bool KamailioPeer::start(const Options &options) {
  stop();
  options_ = options;
  dir_ = std::make_unique<QTemporaryDir>();
  if (!dir_->isValid()) {
    error_ = QStringLiteral("no temporary folder");
    return false;
  }
  return launch(QString());
}

bool KamailioPeer::restart() {
  if (!dir_ || url_.isEmpty()) {
    error_ = QStringLiteral("restart before start");
    return false;
  }
  kill();
  return launch(QString::number(url_.port()));
}

bool KamailioPeer::launch(const QString &port) {
  QProcess script;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("TAVU_KAMAILIO_DIGEST"), options_.digestAlgorithm);
  env.insert(QStringLiteral("TAVU_KAMAILIO_OWNER"), QString::number(QCoreApplication::applicationPid()));
  script.setProcessEnvironment(env);
  QStringList args{peersDir() + QStringLiteral("/kamailio/start.sh"), dir_->path()};
  if (!port.isEmpty()) args << port;
  script.start(QStringLiteral("bash"), args);
  if (!script.waitForFinished(30000) || script.exitStatus() != QProcess::NormalExit || script.exitCode() != 0) {
    script.kill();
    error_ = QString::fromUtf8(script.readAllStandardError());
    return false;
  }
  const QString out = QString::fromUtf8(script.readAllStandardOutput()).trimmed();
  url_ = QUrl(out.section(QLatin1Char('\n'), -1));
  if (!url_.isValid() || url_.port() <= 0) {
    error_ = QStringLiteral("start.sh printed no URL: ") + out;
    return false;
  }
  error_.clear();
  return true;
}

qint64 KamailioPeer::pid() const {
  if (!dir_) return 0;
  QFile f(dir_->filePath(QStringLiteral("kamailio.pid")));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  return f.readAll().trimmed().toLongLong();
}

bool KamailioPeer::isRunning() const { return processAlive(pid()); }

void KamailioPeer::stop() {
  const qint64 p = pid();
  if (processAlive(p)) {
    ::kill(-static_cast<pid_t>(p), SIGTERM);
    waitGone(p, 5000);
    if (processAlive(p)) ::kill(-static_cast<pid_t>(p), SIGKILL);
    waitGone(p, 2000);
  }
  if (dir_) QFile::remove(dir_->filePath(QStringLiteral("kamailio.pid")));
}

void KamailioPeer::kill() {
  const qint64 p = pid();
  if (processAlive(p)) {
    ::kill(-static_cast<pid_t>(p), SIGKILL);
    waitGone(p, 2000);
  }
  // Children that outlive the group leader for a moment still hold the port.
  QThread::msleep(100);
  if (dir_) QFile::remove(dir_->filePath(QStringLiteral("kamailio.pid")));
}

QString KamailioPeer::logText() const {
  if (!dir_) return {};
  QFile f(dir_->filePath(QStringLiteral("kamailio.log")));
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QString KamailioPeer::workDir() const { return dir_ ? dir_->path() : QString(); }

static QJsonObject accountsFile() {
  QFile f(peersDir() + QStringLiteral("/sip_accounts.json"));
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
