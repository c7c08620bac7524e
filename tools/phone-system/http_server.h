#pragma once
// A small HTTP/1.1 server for the test telephone system: one request per connection, every
// header kept in the order and spelling it arrived in, the request target kept raw (so tests see
// the client's percent-encoding), and a responder that can answer late, stall, trickle or drop.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>

namespace tavu::phonesystem {

struct HttpRequest {
  QByteArray method;
  QByteArray target;  // raw, as sent: path and query, percent-encoding untouched
  QByteArray path;    // raw path part of the target
  QByteArray query;   // raw query part, without "?"
  QList<QPair<QByteArray, QByteArray>> headers;  // in arrival order
  QByteArray body;
  bool fromLoopback = false;
  qint64 receivedAtMs = 0;  // when its last byte arrived, in milliseconds since the epoch

  // The first header of that name (case-insensitive), or a null array.
  QByteArray header(const QByteArray &name) const;
  bool hasHeader(const QByteArray &name) const;
};

// Writes the answer to one request. Lives until the connection is closed.
class HttpResponder : public QObject {
  Q_OBJECT

 public:
  explicit HttpResponder(QTcpSocket *socket);

  // Status line and headers; `contentLength` < 0 sends none (the body then ends with the
  // connection).
  void writeHead(int status, const QByteArray &contentType, qint64 contentLength,
                 const QList<QPair<QByteArray, QByteArray>> &extraHeaders = {});
  void write(const QByteArray &bytes);
  // Flushes and closes the connection.
  void finish();
  // Closes the connection at once, whatever is still unsent.
  void drop();
  // A whole answer with a Content-Length, then close.
  void respond(int status, const QByteArray &contentType, const QByteArray &body,
               const QList<QPair<QByteArray, QByteArray>> &extraHeaders = {});

  bool isOpen() const;

 private:
  QPointer<QTcpSocket> socket_;
};

class HttpServer : public QObject {
  Q_OBJECT

 public:
  using Handler = std::function<void(const HttpRequest &, HttpResponder *)>;

  explicit HttpServer(Handler handler, QObject *parent = nullptr);

  // Listens on 127.0.0.1; port 0 picks a free one.
  bool listen(quint16 port = 0);
  quint16 port() const;
  // Stops taking connections (new ones are refused); open ones stay.
  void close() { server_.close(); }

 private:
  void accept();
  void readFrom(QTcpSocket *socket);

  QTcpServer server_;
  Handler handler_;
};

QByteArray reasonPhrase(int status);

}  // namespace tavu::phonesystem
