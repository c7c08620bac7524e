/*
 * A minimal HTTP/1.1 server bound to the loopback address that serves one request per connection.
 * accept hooks each new socket's readyRead to readFrom, which keeps the bytes received so far in a
 * socket property until the head and the whole body have arrived. It then parses them into an
 * HttpRequest, marks the socket as handled, and passes the request with a new HttpResponder to the
 * handler. The responder writes the status line, headers and body, always with Connection: close,
 * and can finish or abort the connection whenever the handler chooses. Oversized or malformed
 * input is aborted silently, while bytes that cannot start a request get an immediate 400.
 */
#include "tools/phone-system/http_server.h"

#include <QDateTime>
#include <QHostAddress>

namespace tavu::phonesystem {
namespace {

// The header cap applies only while no blank line has been found. The body cap rejects a declared
// Content-Length before any body is buffered.
constexpr int kMaxHeaderBytes = 64 * 1024;
constexpr qint64 kMaxBodyBytes = 16 * 1024 * 1024;
constexpr qsizetype kMaxMethodBytes = 16;

// Whether the bytes so far can begin a request line: a method of capital letters, then a blank.
// Anything else (a TLS handshake sent to this plain-HTTP port, say) is answered 400 at once, as
// a real server does, instead of waiting for a header end that never comes.
bool canBeginRequest(const QByteArray &buffer) {
  // "GET /" finds the space at index 3 and passes. A leading space or any non-capital byte fails.
  // A partial "PO" with no space yet passes so more bytes are awaited, while 17 capitals with no
  // space fail.
  for (qsizetype i = 0; i < buffer.size() && i <= kMaxMethodBytes; ++i) {
    const char c = buffer.at(i);
    if (c == ' ') return i > 0;
    if (c < 'A' || c > 'Z') return false;
  }
  return buffer.size() <= kMaxMethodBytes;
}

}  // namespace

QByteArray HttpRequest::header(const QByteArray &name) const {
  // Linear and case-insensitive; only the first of repeated headers is returned.
  for (const auto &[key, value] : headers)
    if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
  return {};
}

bool HttpRequest::hasHeader(const QByteArray &name) const {
  for (const auto &entry : headers)
    if (entry.first.compare(name, Qt::CaseInsensitive) == 0) return true;
  return false;
}

// Codes not listed still get a valid status line, with the generic phrase "Status".
QByteArray reasonPhrase(int status) {
  switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Status";
  }
}

// Parented to the socket, so the responder is deleted with it. The QPointer turns null once the
// socket is gone, which makes every later call a no-op.
HttpResponder::HttpResponder(QTcpSocket *socket) : QObject(socket), socket_(socket) {}

bool HttpResponder::isOpen() const { return socket_ && socket_->state() == QAbstractSocket::ConnectedState; }

void HttpResponder::writeHead(int status, const QByteArray &contentType, qint64 contentLength,
                              const QList<QPair<QByteArray, QByteArray>> &extraHeaders) {
  if (!isOpen()) return;
  QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
  if (!contentType.isEmpty()) head += "Content-Type: " + contentType + "\r\n";
  // A negative length leaves out Content-Length, so the client reads the body until the connection
  // closes.
  if (contentLength >= 0) head += "Content-Length: " + QByteArray::number(contentLength) + "\r\n";
  for (const auto &[name, value] : extraHeaders) head += name + ": " + value + "\r\n";
  head += "Connection: close\r\n\r\n";
  socket_->write(head);
  socket_->flush();
}

void HttpResponder::write(const QByteArray &bytes) {
  if (!isOpen()) return;
  socket_->write(bytes);
  socket_->flush();
}

void HttpResponder::finish() {
  if (!socket_) return;
  // disconnectFromHost closes only after pending writes are sent, unlike abort in drop.
  socket_->disconnectFromHost();
}

void HttpResponder::drop() {
  if (!socket_) return;
  socket_->abort();
}

void HttpResponder::respond(int status, const QByteArray &contentType, const QByteArray &body,
                            const QList<QPair<QByteArray, QByteArray>> &extraHeaders) {
  writeHead(status, contentType, body.size(), extraHeaders);
  write(body);
  finish();
}

HttpServer::HttpServer(Handler handler, QObject *parent) : QObject(parent), handler_(std::move(handler)) {
  connect(&server_, &QTcpServer::newConnection, this, &HttpServer::accept);
}

bool HttpServer::listen(quint16 port) { return server_.listen(QHostAddress::LocalHost, port); }

quint16 HttpServer::port() const { return server_.serverPort(); }

void HttpServer::accept() {
  while (QTcpSocket *socket = server_.nextPendingConnection()) {
    // Deleting the socket on disconnect also deletes its child HttpResponder.
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
  }
}

// Reads one request; everything after it on the connection is ignored (answers close it).
void HttpServer::readFrom(QTcpSocket *socket) {
  // After one request is taken, later bytes are read and discarded, so readyRead cannot fire again
  // for unread data.
  if (socket->property("tavuHandled").toBool()) {
    socket->readAll();
    return;
  }
  // The partial request lives in a dynamic property of the socket, since readyRead can deliver it
  // in several pieces.
  QByteArray buffer = socket->property("tavuBuffer").toByteArray() + socket->readAll();
  if (!canBeginRequest(buffer)) {
    socket->setProperty("tavuHandled", true);
    (new HttpResponder(socket))->respond(400, "text/plain", "Bad Request");
    return;
  }
  const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
  if (headEnd < 0) {
    // Without a header end, more than 64 KiB aborts the connection; anything smaller is kept to
    // wait for more bytes.
    if (buffer.size() > kMaxHeaderBytes) socket->abort();
    else socket->setProperty("tavuBuffer", buffer);
    return;
  }
  // Split on LF only; the trailing CR is stripped per header line below, and the request line is
  // trimmed.
  const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
  HttpRequest request;
  const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
  // Needs exactly method, target and version, such as "GET /a HTTP/1.1". A doubled space gives
  // more parts and is aborted without any answer.
  if (requestLine.size() != 3) {
    socket->abort();
    return;
  }
  request.method = requestLine[0];
  request.target = requestLine[1];
  const qsizetype question = request.target.indexOf('?');
  request.path = question < 0 ? request.target : request.target.left(question);
  request.query = question < 0 ? QByteArray() : request.target.mid(question + 1);
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QByteArray line = lines[i].endsWith('\r') ? lines[i].chopped(1) : lines[i];
    const qsizetype colon = line.indexOf(':');
    // Lines without a colon, or starting with one, are skipped rather than rejected.
    if (colon <= 0) continue;
    request.headers.append({line.left(colon), line.mid(colon + 1).trimmed()});
  }
  bool ok = false;
  // No Content-Length means an empty body. A non-numeric one fails ok and is aborted.
  const qint64 length = request.hasHeader("Content-Length") ? request.header("Content-Length").toLongLong(&ok) : 0;
  if ((request.hasHeader("Content-Length") && !ok) || length < 0 || length > kMaxBodyBytes) {
    socket->abort();
    return;
  }
  const QByteArray rest = buffer.mid(headEnd + 4);
  // Example: Content-Length 12 with 5 body bytes so far stores the whole buffer and waits for the
  // next readyRead.
  if (rest.size() < length) {
    socket->setProperty("tavuBuffer", buffer);
    return;
  }
  // Bytes beyond the declared length are dropped.
  request.body = rest.left(length);
  request.fromLoopback = socket->peerAddress().isLoopback();
  request.receivedAtMs = QDateTime::currentMSecsSinceEpoch();
  socket->setProperty("tavuBuffer", QByteArray());
  // Marked handled before the handler runs, so a handler that answers later never sees a second
  // request on this connection.
  socket->setProperty("tavuHandled", true);
  handler_(request, new HttpResponder(socket));
}

}  // namespace tavu::phonesystem

#include "moc_http_server.cpp"
