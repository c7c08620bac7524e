#pragma once
// A SIP request or response as text: start line, headers in arrival order, body.
//
// Header names are kept in their long canonical form (compact forms such as "v" or "i" are
// expanded while parsing); lookups ignore case. Every incoming byte is untrusted: the parser
// bounds sizes and never reads past its input.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavu::sipua {

struct SipHeader {
  QString name;
  QString value;
};

// Bounds for what the parser accepts from the peer.
inline constexpr int kMaxMessageBytes = 64 * 1024;
inline constexpr int kMaxHeaders = 128;

class SipMessage {
 public:
  static SipMessage request(const QString &method, const QString &requestUri);
  static SipMessage response(int status, const QString &reason);

  bool isRequest() const { return isRequest_; }
  bool isResponse() const { return !isRequest_; }
  QString method() const { return method_; }  // requests only
  QString requestUri() const { return requestUri_; }
  int status() const { return status_; }  // responses only
  QString reason() const { return reason_; }

  // The method of the CSeq header (what a response answers), or the request's method.
  QString cseqMethod() const;
  quint32 cseqNumber() const;

  const QList<SipHeader> &headers() const { return headers_; }
  bool hasHeader(const QString &name) const;
  // The first header of that name ("" when none).
  QString header(const QString &name) const;
  // Every value of that name: headers that may carry a comma-separated list (Via, Contact,
  // Route, Record-Route, Allow, Supported, ...) are split outside quotes and angle brackets.
  QStringList headerValues(const QString &name) const;
  void addHeader(const QString &name, const QString &value);
  void prependHeader(const QString &name, const QString &value);
  void setHeader(const QString &name, const QString &value);  // replaces all of that name
  void removeHeader(const QString &name);

  QByteArray body() const { return body_; }
  void setBody(const QByteArray &body, const QString &contentType);

  // The wire form; Content-Length always matches the body.
  QByteArray serialize() const;

  // The canonical name of a header given in any case or in its compact form.
  static QString canonicalName(const QString &name);

 private:
  bool isRequest_ = true;
  QString method_;
  QString requestUri_;
  int status_ = 0;
  QString reason_;
  QList<SipHeader> headers_;
  QByteArray body_;

  friend struct SipParser;
};

struct ParseResult {
  std::optional<SipMessage> message;  // set when the message is well formed
  // A request whose headers could be read, though something is wrong with it (its request
  // line, a Via, a repeated Call-ID, a bad CSeq or Content-Length, ...): enough to answer it
  // with `status`. Empty otherwise.
  std::optional<SipMessage> badRequest;
  int status = 400;  // 400, or 505 for a SIP version other than 2.0
  QString error;  // why it was refused
};

ParseResult parseSipMessage(const QByteArray &data);

}  // namespace tavu::sipua
