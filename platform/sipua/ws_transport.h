#pragma once
// SIP over one WebSocket with the subprotocol "sip": connects, keeps the connection alive with
// pings, and reconnects after a loss with a jittered back-off between the given bounds.
//
// wss:// is always verified (no certificate error is ever ignored); ws:// is accepted only
// towards a loopback address.

#include "platform/sipua/sip_timings.h"
#include "platform/timing/clock.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>

class QSslError;
class QWebSocket;

namespace tavu::sipua {

// The close code for a connection whose TLS handshake failed.
inline constexpr int kTlsHandshakeFailed = 1015;

class WsTransport : public QObject {
  Q_OBJECT
 public:
  WsTransport(Clock &clock, const SipTimings &timings, QObject *parent = nullptr);
  ~WsTransport() override;

  // Empty when the URL may be used, else why not.
  static QString checkUrl(const QUrl &url);
  // The wait before reconnect attempt n (0-based): min·2ⁿ, jittered by ±20 %, held to
  // [min, max]. jitter is a value in [0, 1) (0.5: no jitter).
  static int recoveryDelayMs(int attempt, int minSeconds, int maxSeconds, double jitter);
  // Why the server's certificate was refused, in words a user can act on ("" for no errors).
  static QString certificateRefusal(const QList<QSslError> &errors);

  void open(const QUrl &url, int recoveryMinSeconds, int recoveryMaxSeconds);
  // Closes for good: no reconnect, and no signal after it returns.
  void close();
  bool isConnected() const { return connected_; }
  bool send(const QByteArray &data);
  bool isSecure() const { return url_.scheme() == QLatin1String("wss"); }

 signals:
  void connecting();
  void connected();
  // closeCode: the WebSocket close code (1006 when the connection just dropped, 1015 when the
  // server's certificate was refused: the reason then says why).
  void disconnected(int closeCode, const QString &reason);
  void messageReceived(const QByteArray &data);

 private:
  void connectNow();
  void onConnected();
  void onDisconnected();
  void scheduleReconnect();
  void armKeepAlive();
  void dropSocket();
  void cancelTimer(Clock::TimerId &id);

  Clock &clock_;
  SipTimings timings_;
  QUrl url_;
  int minSeconds_ = 2;
  int maxSeconds_ = 30;
  QPointer<QWebSocket> socket_;
  bool open_ = false;
  bool connected_ = false;
  bool socketFailed_ = false;  // the socket reported an error: the connection broke
  QString certificateRefused_;  // why the TLS handshake refused the server, if it did
  int attempt_ = 0;
  Clock::TimerId reconnectTimer_ = 0;
  Clock::TimerId pingTimer_ = 0;
  Clock::TimerId pongTimer_ = 0;
};

}  // namespace tavu::sipua
