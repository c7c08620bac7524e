#pragma once
// A throw-away SIP-over-WebSocket registrar and proxy for tests: the Kamailio configuration in
// tests/peers/kamailio/, started through its start.sh in a temporary folder on an ephemeral
// loopback port (plain ws://), with the accounts of tests/peers/sip_accounts.json.
//
// The destructor stops it, so a failing test never leaves it running; the proxy also stops on
// its own when the test process dies.

#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

namespace tavu::testing {

struct SipTestAccount {
  QString username;
  QString password;
  QString displayName;
};

class KamailioPeer {
 public:
  struct Options {
    QString digestAlgorithm = QStringLiteral("MD5");  // or "SHA-256"
    // The ng control socket of a media relay (RtpenginePeer::controlSocket()): every call's
    // media then goes through it, bridged between WebRTC and plain RTP. Empty: no relay.
    QString mediaRelay;
  };

  KamailioPeer();
  ~KamailioPeer();
  KamailioPeer(const KamailioPeer &) = delete;
  KamailioPeer &operator=(const KamailioPeer &) = delete;

  // Starts on a fresh port. False (see errorString()) when it could not.
  bool start(const Options &options);
  bool start() { return start(Options{}); }
  // Graceful stop; waits until every process of the proxy is gone.
  void stop();
  // SIGKILL to every process of the proxy, as in a crash: connections drop without a close frame.
  void kill();
  // Starts again on the same port (after stop() or kill()); registrations are gone.
  bool restart();

  bool isRunning() const;
  QUrl wsUrl() const { return url_; }
  quint16 port() const { return static_cast<quint16>(url_.port()); }
  QString errorString() const { return error_; }
  QString logText() const;  // the proxy's log so far, for failure messages

  static QString domain();                   // "tavu.test"
  static QList<SipTestAccount> accounts();   // in file order
  static SipTestAccount account(const QString &username);  // empty fields when unknown

 private:
  bool launch(const QString &port);
  qint64 pid() const;
  QString pidFile() const;

  std::unique_ptr<QTemporaryDir> dir_;
  Options options_;
  QUrl url_;
  QString error_;
};

}  // namespace tavu::testing
