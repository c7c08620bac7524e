#include "platform/sipua/sip_message.h"

#include "platform/sipua/sip_text.h"

#include <QHash>

#include <algorithm>

namespace tavu::sipua {
namespace {

struct NameEntry {
  const char *compact;
  const char *canonical;
};

// Compact forms, plus the canonical spelling of the headers we read or write.
const QHash<QString, QString> &nameTable() {
  static const QHash<QString, QString> table = [] {
    QHash<QString, QString> t;
    const NameEntry compact[] = {{"i", "Call-ID"},       {"m", "Contact"},        {"e", "Content-Encoding"},
                                 {"l", "Content-Length"}, {"c", "Content-Type"},   {"f", "From"},
                                 {"s", "Subject"},        {"k", "Supported"},      {"t", "To"},
                                 {"v", "Via"},            {"r", "Refer-To"},       {"b", "Referred-By"},
                                 {"o", "Event"},          {"u", "Allow-Events"},   {"x", "Session-Expires"},
                                 {"a", "Accept-Contact"}, {"j", "Reject-Contact"}, {"d", "Request-Disposition"},
                                 {"y", "Identity"}};
    for (const auto &e : compact) t.insert(QString::fromLatin1(e.compact), QString::fromLatin1(e.canonical));
    const char *names[] = {"Accept",         "Allow",           "Authorization",       "Call-ID",
                           "Contact",        "Content-Length",  "Content-Type",        "CSeq",
                           "Event",          "Expires",         "From",                "Max-Forwards",
                           "Min-Expires",    "Min-SE",          "Proxy-Authenticate",  "Proxy-Authorization",
                           "Reason",         "Record-Route",    "Refer-To",            "Referred-By",
                           "Require",        "Route",           "Server",              "Session-Expires",
                           "Subscription-State", "Supported",   "To",                  "User-Agent",
                           "Via",            "WWW-Authenticate", "Allow-Events",       "Unsupported",
                           "Content-Disposition", "Warning",    "Retry-After"};
    for (const char *n : names) {
      const QString s = QString::fromLatin1(n);
      t.insert(s.toLower(), s);
    }
    return t;
  }();
  return table;
}

bool isListHeader(const QString &canonical) {
  static const QStringList lists{QStringLiteral("Via"),          QStringLiteral("Contact"),
                                 QStringLiteral("Route"),        QStringLiteral("Record-Route"),
                                 QStringLiteral("Allow"),        QStringLiteral("Supported"),
                                 QStringLiteral("Require"),      QStringLiteral("Accept"),
                                 QStringLiteral("Allow-Events"), QStringLiteral("Unsupported"),
                                 QStringLiteral("Proxy-Require")};
  return lists.contains(canonical, Qt::CaseInsensitive);
}

bool isToken(QStringView s) {
  if (s.isEmpty()) return false;
  for (QChar c : s) {
    const ushort u = c.unicode();
    if (u > 126 || u <= 32) return false;
    if (QStringLiteral("()<>@,;:\\\"/[]?={}").contains(c)) return false;
  }
  return true;
}

// A Request-URI: non-empty, without white space or control characters.
bool isUriText(QStringView s) {
  if (s.isEmpty()) return false;
  for (QChar c : s)
    if (c.unicode() <= 32 || c.unicode() == 127) return false;
  return true;
}

// "SIP/" 1*DIGIT "." 1*DIGIT, the name in any case.
bool isSipVersion(QStringView s) {
  if (!s.startsWith(QLatin1String("SIP/"), Qt::CaseInsensitive)) return false;
  const QStringView number = s.mid(4);
  const qsizetype dot = number.indexOf(QLatin1Char('.'));
  if (dot <= 0 || dot == number.size() - 1) return false;
  for (qsizetype i = 0; i < number.size(); ++i)
    if (i != dot && (number[i] < QLatin1Char('0') || number[i] > QLatin1Char('9'))) return false;
  return true;
}

}  // namespace

QString SipMessage::canonicalName(const QString &name) {
  const QString key = name.trimmed().toLower();
  const auto it = nameTable().constFind(key);
  return it != nameTable().constEnd() ? *it : name.trimmed();
}

SipMessage SipMessage::request(const QString &method, const QString &requestUri) {
  SipMessage m;
  m.isRequest_ = true;
  m.method_ = method;
  m.requestUri_ = requestUri;
  return m;
}

SipMessage SipMessage::response(int status, const QString &reason) {
  SipMessage m;
  m.isRequest_ = false;
  m.status_ = status;
  m.reason_ = reason;
  return m;
}

QString SipMessage::cseqMethod() const {
  const QString v = header(QStringLiteral("CSeq")).simplified();
  const int sp = v.indexOf(QLatin1Char(' '));
  return sp < 0 ? (isRequest_ ? method_ : QString()) : v.mid(sp + 1);
}

quint32 SipMessage::cseqNumber() const {
  const QString v = header(QStringLiteral("CSeq")).simplified();
  return v.section(QLatin1Char(' '), 0, 0).toUInt();
}

bool SipMessage::hasHeader(const QString &name) const {
  const QString n = canonicalName(name);
  for (const auto &h : headers_)
    if (h.name.compare(n, Qt::CaseInsensitive) == 0) return true;
  return false;
}

QString SipMessage::header(const QString &name) const {
  const QString n = canonicalName(name);
  for (const auto &h : headers_)
    if (h.name.compare(n, Qt::CaseInsensitive) == 0) return h.value;
  return {};
}

QStringList SipMessage::headerValues(const QString &name) const {
  const QString n = canonicalName(name);
  const bool split = isListHeader(n);
  QStringList out;
  for (const auto &h : headers_) {
    if (h.name.compare(n, Qt::CaseInsensitive) != 0) continue;
    if (split)
      out += splitOutsideQuotes(h.value, QLatin1Char(','));
    else
      out << h.value;
  }
  return out;
}

void SipMessage::addHeader(const QString &name, const QString &value) { headers_.push_back({canonicalName(name), value}); }

void SipMessage::prependHeader(const QString &name, const QString &value) {
  headers_.prepend({canonicalName(name), value});
}

void SipMessage::setHeader(const QString &name, const QString &value) {
  const QString n = canonicalName(name);
  for (qsizetype i = 0; i < headers_.size(); ++i) {
    if (headers_[i].name.compare(n, Qt::CaseInsensitive) == 0) {
      headers_[i].value = value;
      for (qsizetype j = headers_.size() - 1; j > i; --j)
        if (headers_[j].name.compare(n, Qt::CaseInsensitive) == 0) headers_.removeAt(j);
      return;
    }
  }
  headers_.push_back({n, value});
}

void SipMessage::removeHeader(const QString &name) {
  const QString n = canonicalName(name);
  headers_.removeIf([&](const SipHeader &h) { return h.name.compare(n, Qt::CaseInsensitive) == 0; });
}

void SipMessage::setBody(const QByteArray &body, const QString &contentType) {
  body_ = body;
  if (body.isEmpty())
    removeHeader(QStringLiteral("Content-Type"));
  else
    setHeader(QStringLiteral("Content-Type"), contentType);
}

QByteArray SipMessage::serialize() const {
  QByteArray out;
  out.reserve(512 + body_.size());
  if (isRequest_) {
    out += method_.toUtf8() + ' ' + requestUri_.toUtf8() + " SIP/2.0\r\n";
  } else {
    out += "SIP/2.0 " + QByteArray::number(status_) + ' ' + reason_.toUtf8() + "\r\n";
  }
  for (const auto &h : headers_) {
    if (h.name.compare(QLatin1String("Content-Length"), Qt::CaseInsensitive) == 0) continue;
    // A header value never carries a line break onto the wire (that would forge headers).
    QString v = h.value;
    v.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    out += h.name.toUtf8() + ": " + v.toUtf8() + "\r\n";
  }
  out += "Content-Length: " + QByteArray::number(body_.size()) + "\r\n\r\n";
  out += body_;
  return out;
}

struct SipParser {
  static ParseResult parse(const QByteArray &data);
};

ParseResult SipParser::parse(const QByteArray &data) {
  ParseResult result;
  if (data.size() > kMaxMessageBytes) {
    result.error = QStringLiteral("message too large");
    return result;
  }
  // Keep-alive CRLFs and stray blank lines before the start line are skipped.
  qsizetype pos = 0;
  while (pos < data.size() && (data[pos] == '\r' || data[pos] == '\n')) ++pos;
  const qsizetype headEnd = data.indexOf("\r\n\r\n", pos);
  qsizetype bodyStart;
  QByteArray head;
  if (headEnd >= 0) {
    head = data.mid(pos, headEnd - pos);
    bodyStart = headEnd + 4;
  } else {
    const qsizetype lfEnd = data.indexOf("\n\n", pos);
    if (lfEnd < 0) {
      result.error = QStringLiteral("no end of headers");
      return result;
    }
    head = data.mid(pos, lfEnd - pos);
    bodyStart = lfEnd + 2;
  }
  QList<QByteArray> lines = head.split('\n');
  for (auto &l : lines)
    if (l.endsWith('\r')) l.chop(1);
  if (lines.isEmpty() || lines.front().isEmpty()) {
    result.error = QStringLiteral("empty start line");
    return result;
  }

  SipMessage m;
  const QString start = QString::fromUtf8(lines.front());
  const QStringList parts = start.split(QLatin1Char(' '));
  // A request line's fault is answered once the headers tell where the answer goes.
  QString requestLineError;
  int requestLineStatus = 400;
  if (start.startsWith(QLatin1String("SIP/"), Qt::CaseInsensitive)) {
    bool ok = false;
    m.isRequest_ = false;
    m.status_ = parts.value(1).toInt(&ok);
    if (parts[0] != QLatin1String("SIP/2.0") || !ok || parts.value(1).size() != 3 || m.status_ < 100 || m.status_ > 699) {
      result.error = QStringLiteral("bad status line");
      return result;
    }
    m.reason_ = start.section(QLatin1Char(' '), 2);
  } else if (parts.size() < 2) {
    result.error = QStringLiteral("bad start line");  // neither a request nor a response
    return result;
  } else {
    // Exactly "Method SP Request-URI SP SIP-Version": no other white space anywhere.
    m.isRequest_ = true;
    if (isToken(parts[0])) m.method_ = parts[0];
    m.requestUri_ = parts.value(1);
    const QString version = parts.value(2);
    if (parts.size() != 3 || m.method_.isEmpty() || !isUriText(m.requestUri_) || !isSipVersion(version))
      requestLineError = QStringLiteral("bad request line");
    else if (version.compare(QLatin1String("SIP/2.0"), Qt::CaseInsensitive) != 0) {
      requestLineError = QStringLiteral("unsupported SIP version");
      requestLineStatus = 505;
    }
  }

  QString error;
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QByteArray &line = lines[i];
    if ((line.startsWith(' ') || line.startsWith('\t')) && !m.headers_.isEmpty()) {
      // A folded continuation line belongs to the header before it.
      m.headers_.back().value += QLatin1Char(' ') + QString::fromUtf8(line).trimmed();
      continue;
    }
    const qsizetype colon = line.indexOf(':');
    const QString name = colon > 0 ? QString::fromUtf8(line.left(colon)).trimmed() : QString();
    if (!isToken(name)) {
      result.error = QStringLiteral("bad header line");
      return result;  // we cannot even tell which headers we have: drop it
    }
    if (m.headers_.size() >= kMaxHeaders) {
      result.error = QStringLiteral("too many headers");
      return result;
    }
    m.headers_.push_back({SipMessage::canonicalName(name), QString::fromUtf8(line.mid(colon + 1)).trimmed()});
  }

  const auto fail = [&](const QString &why) {
    result.error = why;
    if (m.isRequest_) result.badRequest = m;
    return result;
  };

  if (!requestLineError.isEmpty()) {
    result.status = requestLineStatus;
    return fail(requestLineError);
  }
  for (const char *required : {"Via", "From", "To", "Call-ID", "CSeq"}) {
    if (m.header(QString::fromLatin1(required)).isEmpty()) return fail(QStringLiteral("missing %1").arg(QLatin1String(required)));
  }
  for (const char *single : {"Call-ID", "CSeq", "From", "To", "Max-Forwards", "Content-Length"}) {
    const QString name = QString::fromLatin1(single);
    const auto count = std::count_if(m.headers_.cbegin(), m.headers_.cend(), [&](const SipHeader &h) { return h.name == name; });
    if (count > 1) return fail(QStringLiteral("repeated %1").arg(name));
  }
  for (const QString &via : m.headerValues(QStringLiteral("Via")))
    if (!parseVia(via)) return fail(QStringLiteral("bad Via"));
  const QStringList cseq = m.header(QStringLiteral("CSeq")).simplified().split(QLatin1Char(' '));
  bool cseqOk = false;
  const qulonglong cseqNumber = cseq.value(0).toULongLong(&cseqOk);
  if (cseq.size() != 2 || !cseqOk || cseqNumber > 0xFFFFFFFFull || !isToken(cseq[1])) return fail(QStringLiteral("bad CSeq"));
  if (m.isRequest_ && cseq[1] != m.method_)
    return fail(QStringLiteral("CSeq method does not match"));

  QByteArray body = data.mid(bodyStart);
  const QString lengthText = m.header(QStringLiteral("Content-Length"));
  if (!lengthText.isEmpty()) {
    bool ok = false;
    const qlonglong length = lengthText.toLongLong(&ok);
    if (!ok || length < 0 || length > body.size()) return fail(QStringLiteral("bad Content-Length"));
    body.truncate(length);
  }
  m.body_ = body;
  result.message = std::move(m);
  return result;
}

ParseResult parseSipMessage(const QByteArray &data) { return SipParser::parse(data); }

}  // namespace tavu::sipua
