#pragma once
// A scripted SIP far end for exact-message scenarios. Either a loopback WebSocket server that
// one agent connects to (listen()), or a client that registers at the test proxy as one of the
// test accounts (connectAndRegister()). Messages are sent and read as raw text.

#include "platform/sipua/sip_message.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>

class QSslConfiguration;
class QWebSocket;
class QWebSocketServer;

namespace tavu::sipua::testing {

class ScriptedPeer : public QObject {
  Q_OBJECT
 public:
  ScriptedPeer();
  ~ScriptedPeer() override;

  // Server mode: a ws://127.0.0.1:<port> URL that accepts the "sip" subprotocol; or, given a
  // certificate and its key, a wss:// one.
  QUrl listen();
  QUrl listenSecure(const QSslConfiguration &tls);
  bool waitConnected(int ms = 5000);
  void dropConnection();  // closes the agent's connection abruptly

  // Client mode: connects to the proxy and registers user with its password.
  bool connectAndRegister(const QUrl &proxy, const QString &user, const QString &password, const QString &domain);
  QString contact() const { return contact_; }

  void sendRaw(const QByteArray &text);
  void send(const SipMessage &m) { sendRaw(m.serialize()); }
  // The next message (after those already taken) that matches; none on time-out.
  std::optional<SipMessage> next(const std::function<bool(const SipMessage &)> &match, int ms = 5000);
  std::optional<SipMessage> nextRequest(const QString &method, int ms = 5000);
  std::optional<SipMessage> nextResponse(int status, const QString &cseqMethod, int ms = 5000);
  // Whether such a message arrived within ms (without taking it).
  bool saw(const std::function<bool(const SipMessage &)> &match, int ms);
  QList<SipMessage> received() const { return received_; }
  // Every text the agent sent, as it came (also those the reader refuses).
  QList<QByteArray> texts() const { return texts_; }
  int connections() const { return connections_; }

  // A response to a request, as a far end would write it (Via, From, To with tag, Call-ID,
  // CSeq, and Contact for dialog-forming answers).
  SipMessage reply(const SipMessage &request, int status, const QByteArray &sdp = {}) const;
  QString tag() const { return tag_; }
  // A request inside the dialog that the peer answered as the called party.
  SipMessage inDialog(const SipMessage &invite, const QString &method, int cseq) const;

 private:
  QUrl listenOn();
  void attach(QWebSocket *s);
  std::unique_ptr<QWebSocketServer> server_;
  QPointer<QWebSocket> socket_;
  QList<SipMessage> received_;
  QList<bool> taken_;
  QList<QByteArray> texts_;
  QString contact_;
  QString tag_;
  int connections_ = 0;
};

}  // namespace tavu::sipua::testing
