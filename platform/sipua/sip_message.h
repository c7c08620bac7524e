#pragma once
// A SIP request or response as text: start line, headers in arrival order, body.
//
// Header names are kept in their long canonical form (compact forms such as "v" or "i" are
// expanded while parsing); lookups ignore case. Every incoming byte is untrusted: the parser
// bounds sizes and never reads past its input.
//
// A message as read keeps its bytes and where each header lies in them: a value is decoded when
// it is asked for, and the whole list the first time headers() is asked or the message changes.
// So even a const message may change inside: like the agent, a message belongs to one thread.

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

  const QList<SipHeader> &headers() const;
  bool hasHeader(const QString &name) const;
  // The first header of that name ("" when none).
  QString header(const QString &name) const;
  // Every value of that name: headers that may carry a comma-separated list (Via, Contact,
  // Route, Record-Route, Allow, Supported, ...) are split outside quotes and angle brackets.
  QStringList headerValues(const QString &name) const;
  // The first of those values ("" when none), without splitting the others.
  QString firstValue(const QString &name) const;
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
  mutable QList<SipHeader> headers_;
  QByteArray body_;

  // A header of a message as read: its name (an entry of the reader's table of known names, or
  // -1 for one spelt at nameAt) and its value's bytes, untrimmed, folded lines included.
  struct WireHeader {
    int known = -1;
    qsizetype nameAt = 0;
    qsizetype nameSize = 0;
    qsizetype valueAt = 0;
    qsizetype valueSize = 0;
    bool folded = false;
  };
  // Set while the message is as read; emptied once headers_ holds its headers.
  mutable QByteArray wire_;
  mutable QList<WireHeader> wireHeaders_;

  void decodeHeaders() const;
  QString nameOf(const WireHeader &h) const;
  QByteArrayView valueBytes(const WireHeader &h) const { return QByteArrayView(wire_).sliced(h.valueAt, h.valueSize); }
  template <typename Visit>
  void forEachNamed(const QString &name, Visit visit) const;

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
