/*
 * Runs one SIP WebSocket connection and keeps it up. open() stores the URL and back-off bounds and
 * calls connectNow(), which builds a fresh QWebSocket, wires its signals to this object and opens
 * it with the subprotocol "sip". onConnected() checks the subprotocol, resets the back-off and
 * starts the ping cycle. onDisconnected() is reached from disconnected() or from an error before
 * the connection came up; it works out the close code and reason, drops the socket and, while
 * open_, emits disconnected() and schedules the next connectNow(). A timer id of 0 means nothing
 * is scheduled, and close() clears open_ so no callback after it reconnects or emits.
 */
#include "platform/sipua/ws_transport.h"

#include "platform/sipua/sip_log.h"

#include <QHostAddress>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QSslError>
#include <QWebSocket>
#include <QWebSocketHandshakeOptions>

#include <cmath>

namespace tavu::sipua {

WsTransport::WsTransport(Clock &clock, const SipTimings &timings, QObject *parent)
    : QObject(parent), clock_(clock), timings_(timings) {}

WsTransport::~WsTransport() { close(); }

QString WsTransport::checkUrl(const QUrl &url) {
  if (!url.isValid() || url.host().isEmpty()) return QStringLiteral("the WebSocket URL is not valid");
  if (url.scheme() == QLatin1String("wss")) return {};
  if (url.scheme() == QLatin1String("ws")) {
    const QHostAddress address(url.host());
    if (url.host() == QLatin1String("localhost") || (!address.isNull() && address.isLoopback())) return {};
    return QStringLiteral("ws:// is only allowed to a loopback address; use wss://");
  }
  return QStringLiteral("the WebSocket URL must use wss://");
}

// Worked example with min 2 s and max 30 s: attempt 2 with jitter 0.5 gives min(30000, 2000·4) =
// 8000, times 1.0 = 8000 ms; jitter 0 gives 6400 ms. Attempt 10 gives 2048000, capped to 30000,
// and jitter 1 gives 36000, which the final bound holds to 30000. The attempt is clamped to 20, so
// large attempt counts still yield the cap.
int WsTransport::recoveryDelayMs(int attempt, int minSeconds, int maxSeconds, double jitter) {
  const double minMs = qMax(1, minSeconds) * 1000.0;
  const double maxMs = qMax(minSeconds, maxSeconds) * 1000.0;
  const double base = qMin(maxMs, minMs * std::pow(2.0, qBound(0, attempt, 20)));
  const double jittered = base * (0.8 + 0.4 * qBound(0.0, jitter, 1.0));
  return static_cast<int>(qBound(minMs, jittered, maxMs));
}

// Several chain and trust errors share one sentence, and each text is added once, so a self-signed
// and an untrusted error yield a single line. An empty list gives an empty string, which callers
// read as no refusal.
QString WsTransport::certificateRefusal(const QList<QSslError> &errors) {
  QStringList why;
  for (const QSslError &e : errors) {
    QString text;
    switch (e.error()) {
      case QSslError::SelfSignedCertificate:
      case QSslError::SelfSignedCertificateInChain:
      case QSslError::UnableToGetIssuerCertificate:
      case QSslError::UnableToGetLocalIssuerCertificate:
      case QSslError::UnableToVerifyFirstCertificate:
      case QSslError::CertificateUntrusted:
      case QSslError::InvalidCaCertificate:
        text = QStringLiteral("the server's certificate is not from a trusted authority");
        break;
      case QSslError::CertificateExpired:
        text = QStringLiteral("the server's certificate has expired");
        break;
      case QSslError::CertificateNotYetValid:
        text = QStringLiteral("the server's certificate is not valid yet");
        break;
      case QSslError::HostNameMismatch:
        text = QStringLiteral("the server's certificate is for another host name");
        break;
      case QSslError::CertificateRevoked:
        text = QStringLiteral("the server's certificate was revoked");
        break;
      default:
        text = e.errorString();
        break;
    }
    if (!why.contains(text)) why << text;
  }
  return why.isEmpty() ? QString() : QStringLiteral("Certificate refused: ") + why.join(QStringLiteral("; "));
}

// close() comes first, so reopening drops any old socket and pending timers before the new URL is
// used, and the back-off starts over from attempt 0.
void WsTransport::open(const QUrl &url, int recoveryMinSeconds, int recoveryMaxSeconds) {
  close();
  url_ = url;
  minSeconds_ = recoveryMinSeconds;
  maxSeconds_ = recoveryMaxSeconds;
  open_ = true;
  attempt_ = 0;
  connectNow();
}

void WsTransport::cancelTimer(Clock::TimerId &id) {
  // Only touches the clock when something is scheduled: a closed transport may outlive it.
  if (id) clock_.cancel(id);
  id = 0;
}

void WsTransport::close() {
  open_ = false;
  cancelTimer(reconnectTimer_);
  cancelTimer(pingTimer_);
  cancelTimer(pongTimer_);
  connected_ = false;
  dropSocket();
}

// socket_ is cleared and the socket's signals are disconnected before close(), so closing cannot
// re-enter onDisconnected(). deleteLater() is used because this may run inside one of the socket's
// own signals.
void WsTransport::dropSocket() {
  if (!socket_) return;
  QWebSocket *s = socket_;
  socket_ = nullptr;
  s->disconnect(this);
  s->close();
  s->deleteLater();
}

// Returns false while no connection is up. The bytes go out as one text frame after decoding them
// as UTF-8.
bool WsTransport::send(const QByteArray &data) {
  if (!connected_ || !socket_) return false;
  socket_->sendTextMessage(QString::fromUtf8(data));
  return true;
}

// The id is cleared first because this also runs as the reconnect timer's callback, which has
// already fired. The per-attempt flags are reset, so an error from an earlier attempt does not
// colour this one.
void WsTransport::connectNow() {
  reconnectTimer_ = 0;
  if (!open_) return;
  dropSocket();
  socketFailed_ = false;
  certificateRefused_.clear();
  auto *s = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
  socket_ = s;
  s->setMaxAllowedIncomingMessageSize(kMaxIncomingBytes);
  s->setMaxAllowedIncomingFrameSize(kMaxIncomingBytes);
  connect(s, &QWebSocket::connected, this, &WsTransport::onConnected);
  connect(s, &QWebSocket::disconnected, this, &WsTransport::onDisconnected);
  connect(s, &QWebSocket::textMessageReceived, this,
          [this](const QString &m) { emit messageReceived(m.toUtf8()); });
  connect(s, &QWebSocket::binaryMessageReceived, this, [this](const QByteArray &m) { emit messageReceived(m); });
  // A refused or failed connection attempt may end without a disconnected() signal.
  connect(s, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, [this](QAbstractSocket::SocketError) {
    // socketFailed_ makes onDisconnected() report 1006 instead of the socket's close code.
    socketFailed_ = true;
    if (!connected_) onDisconnected();
  });
  connect(s, &QWebSocket::pong, this, [this] { cancelTimer(pongTimer_); });
  // Certificate errors are never ignored: the handshake fails, and the reason says why.
  connect(s, &QWebSocket::sslErrors, this, [this](const QList<QSslError> &errors) {
    for (const auto &e : errors) qCWarning(lcSip) << "TLS error:" << e.errorString();
    certificateRefused_ = certificateRefusal(errors);
  });
  QWebSocketHandshakeOptions options;
  options.setSubprotocols({QStringLiteral("sip")});
  emit connecting();
  // A slot of connecting() may close or reopen this transport synchronously; the socket is opened
  // only if it is still the current one.
  if (socket_ == s) s->open(QNetworkRequest(url_), options);
}

// A server that did not agree to "sip" is closed with a protocol error; connected_ stays false, so
// the connection never counts as established.
void WsTransport::onConnected() {
  if (!socket_) return;
  if (socket_->subprotocol() != QLatin1String("sip")) {
    qCWarning(lcSip) << "the server did not accept the WebSocket subprotocol sip";
    socket_->close(QWebSocketProtocol::CloseCodeProtocolError);
    return;
  }
  // SIP messages are small and each waits for an answer: without this, Nagle's algorithm and
  // delayed ACKs hold every message back by tens of milliseconds.
  for (auto *tcp : socket_->findChildren<QAbstractSocket *>()) tcp->setSocketOption(QAbstractSocket::LowDelayOption, 1);
  connected_ = true;
  attempt_ = 0;
  armKeepAlive();
  emit connected();
}

// A certificate refusal overrides the code with 1015 and the reason with the refusal text.
// attempt_ is not reset here, only in onConnected(), so repeated failures lengthen the wait.
void WsTransport::onDisconnected() {
  // Qt reports 1000 when the connection just broke; without a close frame it is 1006.
  int code = socket_ && !socketFailed_ ? static_cast<int>(socket_->closeCode()) : 1006;
  QString reason = socket_ ? socket_->closeReason() : QString();
  if (!certificateRefused_.isEmpty()) {
    code = kTlsHandshakeFailed;
    reason = certificateRefused_;
  }
  connected_ = false;
  cancelTimer(pingTimer_);
  cancelTimer(pongTimer_);
  dropSocket();
  if (!open_) return;
  emit disconnected(code, reason);
  scheduleReconnect();
}

// The guard keeps a single pending reconnect when both an error and disconnected() arrive.
// attempt_ is post-incremented, so the first reconnect waits about the minimum.
void WsTransport::scheduleReconnect() {
  if (!open_ || reconnectTimer_) return;
  const int delay = recoveryDelayMs(attempt_++, minSeconds_, maxSeconds_, QRandomGenerator::global()->generateDouble());
  qCInfo(lcSip) << "reconnecting in" << delay << "ms";
  reconnectTimer_ = clock_.after(std::chrono::milliseconds(delay), nullptr, [this] { connectNow(); });
}

// Each tick sends a ping and arms a pong deadline, which the pong handler cancels. If no pong
// arrives in time, abort() breaks the socket, and its error or disconnect leads to a reconnect.
// The callback re-arms itself on every tick, even when it finds no connection.
void WsTransport::armKeepAlive() {
  pingTimer_ = clock_.after(std::chrono::milliseconds(timings_.keepAliveIntervalMs), nullptr, [this] {
    pingTimer_ = 0;
    if (!connected_ || !socket_) return;
    socket_->ping();
    pongTimer_ = clock_.after(std::chrono::milliseconds(timings_.keepAliveTimeoutMs), nullptr, [this] {
      pongTimer_ = 0;
      qCWarning(lcSip) << "no answer to the keep-alive ping: reconnecting";
      if (socket_) socket_->abort();
    });
    armKeepAlive();
  });
}

}  // namespace tavu::sipua

#include "moc_ws_transport.cpp"
