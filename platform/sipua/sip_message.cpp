#include "platform/sipua/sip_message.h"

#include "platform/sipua/sip_scan.h"
#include "platform/sipua/sip_text.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace tavu::sipua {
namespace {

struct NameEntry {
  const char *compact;
  const char *canonical;
};

unsigned codeOf(QChar c) { return c.unicode(); }
unsigned codeOf(char c) { return static_cast<unsigned char>(c); }

// The headers the reader itself checks.
enum Checked { kVia, kFrom, kTo, kCallId, kCSeq, kMaxForwards, kContentLength, kCheckedCount };
const char *const kCheckedNames[kCheckedCount] = {"Via", "From", "To", "Call-ID", "CSeq", "Max-Forwards", "Content-Length"};

struct KnownName {
  QString name;
  std::string lower;  // the name in lower case, for the lookup
  int id = 0;         // its place in the table
  int checked = -1;   // a Checked, or -1
};

// The canonical spelling of a header name given in any case or in its compact form, without
// allocating: the reader looks up every header of every message here.
class NameTable {
 public:
  static const NameTable &instance() {
    static const NameTable table;
    return table;
  }

  // The canonical name, or nullptr for a name we do not know (it keeps its own spelling).
  // Header names are ASCII tokens: they are lower-cased into a buffer and compared as bytes.
  template <typename Text>
  const KnownName *find(Text name) const {
    char lower[kLongestKnown + 1];
    if (name.isEmpty() || name.size() > kLongestKnown) return nullptr;
    for (qsizetype i = 0; i < name.size(); ++i) {
      const auto c = static_cast<char16_t>(codeOf(name[i]));
      if (c > 127) return nullptr;
      lower[i] = static_cast<char>(c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c);
    }
    const std::string_view key(lower, static_cast<size_t>(name.size()));
    if (key.size() == 1) return key[0] >= 'a' && key[0] <= 'z' && compact_[key[0] - 'a'] >= 0 ? &entries_[compact_[key[0] - 'a']] : nullptr;
    // A handful of names share a length: compare those only.
    for (const int id : byLength_[key.size()])
      if (entries_[id].lower[0] == key[0] && entries_[id].lower == key) return &entries_[id];
    return nullptr;
  }

  const KnownName &entry(int id) const { return entries_[static_cast<size_t>(id)]; }

 private:
  NameTable() {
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
      const int id = add(n);
      byLength_[entries_[id].lower.size()].push_back(id);
    }
    // Some long forms are known only through their compact form: spelt out, they keep their own
    // spelling.
    const NameEntry compact[] = {{"i", "Call-ID"},       {"m", "Contact"},        {"e", "Content-Encoding"},
                                 {"l", "Content-Length"}, {"c", "Content-Type"},   {"f", "From"},
                                 {"s", "Subject"},        {"k", "Supported"},      {"t", "To"},
                                 {"v", "Via"},            {"r", "Refer-To"},       {"b", "Referred-By"},
                                 {"o", "Event"},          {"u", "Allow-Events"},   {"x", "Session-Expires"},
                                 {"a", "Accept-Contact"}, {"j", "Reject-Contact"}, {"d", "Request-Disposition"},
                                 {"y", "Identity"}};
    std::fill(std::begin(compact_), std::end(compact_), -1);
    for (const auto &e : compact) {
      const auto same = std::find_if(entries_.cbegin(), entries_.cend(), [&](const KnownName &k) { return k.name == QLatin1String(e.canonical); });
      compact_[e.compact[0] - 'a'] = same != entries_.cend() ? same->id : add(e.canonical);
    }
  }

  int add(const char *canonical) {
    KnownName k{QString::fromLatin1(canonical), QString::fromLatin1(canonical).toLower().toStdString(), static_cast<int>(entries_.size())};
    for (int i = 0; i < kCheckedCount; ++i)
      if (k.name == QLatin1String(kCheckedNames[i])) k.checked = i;
    entries_.push_back(std::move(k));
    return entries_.back().id;
  }

  std::vector<KnownName> entries_;
  int compact_[26];
  static constexpr qsizetype kLongestKnown = 31;
  std::vector<int> byLength_[kLongestKnown + 1];
};

bool isListHeader(const QString &canonical) {
  static const QStringList lists{QStringLiteral("Via"),          QStringLiteral("Contact"),
                                 QStringLiteral("Route"),        QStringLiteral("Record-Route"),
                                 QStringLiteral("Allow"),        QStringLiteral("Supported"),
                                 QStringLiteral("Require"),      QStringLiteral("Accept"),
                                 QStringLiteral("Allow-Events"), QStringLiteral("Unsupported"),
                                 QStringLiteral("Proxy-Require")};
  return std::any_of(lists.cbegin(), lists.cend(), [&](const QString &list) {
    return list.size() == canonical.size() && (list == canonical || list.compare(canonical, Qt::CaseInsensitive) == 0);
  });
}

// The visible ASCII characters but the separators ()<>@,;:\"/[]?={}.
constexpr std::array<bool, 128> kTokenChars = [] {
  std::array<bool, 128> table{};
  for (int c = 33; c < 127; ++c) table[c] = true;
  for (const char c : std::string_view("()<>@,;:\\\"/[]?={}")) table[static_cast<unsigned char>(c)] = false;
  return table;
}();

bool isTokenChar(unsigned u) { return u < 128 && kTokenChars[u]; }

template <typename Text>
bool isToken(Text s) {
  if (s.isEmpty()) return false;
  for (qsizetype i = 0; i < s.size(); ++i)
    if (!isTokenChar(codeOf(s[i]))) return false;
  return true;
}

bool isAsciiSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

QByteArrayView asciiTrimmed(QByteArrayView bytes) {
  qsizetype begin = 0;
  qsizetype end = bytes.size();
  while (begin < end && isAsciiSpace(bytes[begin])) ++begin;
  while (end > begin && isAsciiSpace(bytes[end - 1])) --end;
  return bytes.sliced(begin, end - begin);
}

// A header value: white space around it goes, also the non-ASCII kinds (which are rare enough to
// be looked for only after decoding).
QString headerValue(QByteArrayView bytes) {
  QString value = QString::fromUtf8(asciiTrimmed(bytes));
  if (!value.isEmpty() && (value.front().isSpace() || value.back().isSpace())) value = value.trimmed();
  return value;
}

// The lines of a value folded over several: each continuation joins the line before with a
// space, without its own white space around it.
QString foldedValue(QByteArrayView bytes) {
  QString value;
  bool first = true;
  for (qsizetype from = 0; from <= bytes.size();) {
    const qsizetype lf = bytes.indexOf('\n', from);
    QByteArrayView line = bytes.sliced(from, (lf < 0 ? bytes.size() : lf) - from);
    if (line.endsWith('\r')) line.chop(1);
    if (first) {
      value = headerValue(line);
      first = false;
    } else {
      value += QLatin1Char(' ');
      value += QString::fromUtf8(line).trimmed();
    }
    if (lf < 0) break;
    from = lf + 1;
  }
  return value;
}

QString decodedValue(QByteArrayView bytes, bool folded) { return folded ? foldedValue(bytes) : headerValue(bytes); }

// Text to look at, not to keep: plain ASCII (nearly every start line and value) is widened into
// a buffer on the stack instead of being decoded into a string of its own.
class Text {
 public:
  explicit Text(const QString &text) : view_(text) {}
  explicit Text(QByteArrayView utf8) { decode(utf8); }
  // A header value's bytes, trimmed as headerValue() and foldedValue() trim them.
  Text(QByteArrayView value, bool folded) {
    if (folded) {
      decoded_ = foldedValue(value);
      view_ = decoded_;
      return;
    }
    decode(asciiTrimmed(value));
    view_ = view_.trimmed();
  }
  Text(const Text &) = delete;
  Text &operator=(const Text &) = delete;

  QStringView view() const { return view_; }

 private:
  void decode(QByteArrayView utf8) {
    if (utf8.size() <= kInline) {
      // Widened as it is checked, in one pass: ASCII is UTF-8 that decodes to itself.
      unsigned high = 0;
      for (qsizetype i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        high |= c;
        buffer_[i] = c;
      }
      if (high < 0x80) {
        view_ = QStringView(buffer_, utf8.size());
        return;
      }
    }
    decoded_ = QString::fromUtf8(utf8);
    view_ = decoded_;
  }

  static constexpr qsizetype kInline = 256;
  char16_t buffer_[kInline];
  QString decoded_;
  QStringView view_;
};

// The white-space separated words of a value ("314159  INVITE" → 314159, INVITE), at most `max`
// of them; answers how many there were (up to max + 1).
qsizetype words(QStringView text, QStringView *out, qsizetype max) {
  qsizetype count = 0;
  qsizetype i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i].isSpace()) ++i;
    if (i == text.size()) break;
    const qsizetype start = i;
    while (i < text.size() && !text[i].isSpace()) ++i;
    if (count < max) out[count] = text.sliced(start, i - start);
    ++count;
    if (count > max) break;
  }
  return count;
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

QString methodName(QStringView method) {
  static const std::array<QString, 12> common{
      QStringLiteral("INVITE"), QStringLiteral("ACK"),      QStringLiteral("BYE"),     QStringLiteral("CANCEL"),
      QStringLiteral("UPDATE"), QStringLiteral("REFER"),    QStringLiteral("NOTIFY"),  QStringLiteral("OPTIONS"),
      QStringLiteral("INFO"),   QStringLiteral("MESSAGE"),  QStringLiteral("REGISTER"), QStringLiteral("SUBSCRIBE")};
  const QString *shared = sharedSpelling(method, common);
  return shared ? *shared : method.toString();
}

// Known names are stored and looked up in one spelling, so equal text is the common match.
bool sameName(const QString &a, const QString &b) {
  return a.size() == b.size() && (a == b || a.compare(b, Qt::CaseInsensitive) == 0);
}

// Where the first "\r\n\r\n" at or after `from` starts, or -1: a scan from line end to line end.
qsizetype blankLineAfter(const QByteArray &data, qsizetype from) {
  const char *begin = data.constData();
  const char *end = begin + data.size();
  for (const char *p = begin + from; p < end;) {
    const void *hit = std::memchr(p, '\n', static_cast<size_t>(end - p));
    if (!hit) return -1;
    const char *lf = static_cast<const char *>(hit);
    if (lf - begin >= from + 3 && lf[-1] == '\r' && lf[-2] == '\n' && lf[-3] == '\r') return lf - 3 - begin;
    p = lf + 1;
  }
  return -1;
}

// A header found by name: its value as a string (a message as built) or as bytes (as read).
struct Found {
  const QString *value = nullptr;
  QByteArrayView bytes;
  bool folded = false;
};

QString stringOf(const Found &f) { return f.value ? *f.value : decodedValue(f.bytes, f.folded); }

Text textOf(const Found &f) {
  if (f.value) return Text(*f.value);
  return Text(f.bytes, f.folded);
}

}  // namespace

QString SipMessage::canonicalName(const QString &name) {
  const KnownName *known = NameTable::instance().find(QStringView(name).trimmed());
  return known ? known->name : name.trimmed();
}

// Calls visit(Found) with each header of that name in order, until it answers false.
template <typename Visit>
void SipMessage::forEachNamed(const QString &name, Visit visit) const {
  const KnownName *known = NameTable::instance().find(QStringView(name).trimmed());
  const QString n = known ? known->name : name.trimmed();
  if (wireHeaders_.isEmpty()) {
    for (const SipHeader &h : headers_)
      if (sameName(h.name, n) && !visit(Found{&h.value, {}, false})) return;
    return;
  }
  for (const WireHeader &h : wireHeaders_) {
    bool same;
    if (h.known >= 0)
      same = known ? h.known == known->id : sameName(NameTable::instance().entry(h.known).name, n);
    else
      same = !known && h.nameSize == n.size() &&
             QLatin1StringView(wire_.constData() + h.nameAt, h.nameSize).compare(n, Qt::CaseInsensitive) == 0;
    if (same && !visit(Found{nullptr, valueBytes(h), h.folded})) return;
  }
}

QString SipMessage::nameOf(const WireHeader &h) const {
  return h.known >= 0 ? NameTable::instance().entry(h.known).name : QString::fromLatin1(wire_.constData() + h.nameAt, h.nameSize);
}

void SipMessage::decodeHeaders() const {
  if (wireHeaders_.isEmpty()) return;
  headers_.reserve(wireHeaders_.size());
  for (const WireHeader &h : wireHeaders_) headers_.push_back({nameOf(h), decodedValue(valueBytes(h), h.folded)});
  wireHeaders_ = {};
  wire_ = {};
}

const QList<SipHeader> &SipMessage::headers() const {
  decodeHeaders();
  return headers_;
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
  quint32 out = 0;
  forEachNamed(QStringLiteral("CSeq"), [&](const Found &f) {
    const Text value = textOf(f);
    QStringView number;
    words(value.view(), &number, 1);
    out = number.toUInt();
    return false;
  });
  return out;
}

bool SipMessage::hasHeader(const QString &name) const {
  bool found = false;
  forEachNamed(name, [&](const Found &) { return !(found = true); });
  return found;
}

QString SipMessage::header(const QString &name) const {
  QString out;
  forEachNamed(name, [&](const Found &f) {
    out = stringOf(f);
    return false;
  });
  return out;
}

QStringList SipMessage::headerValues(const QString &name) const {
  const bool split = isListHeader(canonicalName(name));
  QStringList out;
  forEachNamed(name, [&](const Found &f) {
    if (split)
      out += splitOutsideQuotes(textOf(f).view(), QLatin1Char(','));
    else
      out << stringOf(f);
    return true;
  });
  return out;
}

QString SipMessage::firstValue(const QString &name) const {
  if (!isListHeader(canonicalName(name))) return header(name);
  QString out;
  forEachNamed(name, [&](const Found &f) {
    const Text value = textOf(f);
    const QStringView first = firstOutsideQuotes(value.view(), QLatin1Char(','));
    if (!first.isEmpty()) out = f.value && first.size() == f.value->size() ? *f.value : first.toString();
    return first.isEmpty();
  });
  return out;
}

void SipMessage::addHeader(const QString &name, const QString &value) {
  decodeHeaders();
  headers_.push_back({canonicalName(name), value});
}

void SipMessage::prependHeader(const QString &name, const QString &value) {
  decodeHeaders();
  headers_.prepend({canonicalName(name), value});
}

void SipMessage::setHeader(const QString &name, const QString &value) {
  decodeHeaders();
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
  decodeHeaders();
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
  for (const auto &h : headers()) {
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
  const qsizetype headEnd = blankLineAfter(data, pos);
  qsizetype bodyStart;
  qsizetype headSize;
  if (headEnd >= 0) {
    headSize = headEnd - pos;
    bodyStart = headEnd + 4;
  } else {
    const qsizetype lfEnd = data.indexOf("\n\n", pos);
    if (lfEnd < 0) {
      result.error = QStringLiteral("no end of headers");
      return result;
    }
    headSize = lfEnd - pos;
    bodyStart = lfEnd + 2;
  }
  // Lines and header names are read as bytes; only the start line and the values are decoded.
  const QByteArrayView head(data.constData() + pos, headSize);
  qsizetype lineStart = 0;
  const auto nextLine = [&]() -> std::optional<QByteArrayView> {
    if (lineStart > head.size()) return std::nullopt;
    const void *lf = std::memchr(head.data() + lineStart, '\n', static_cast<size_t>(head.size() - lineStart));
    const qsizetype end = lf ? static_cast<const char *>(lf) - head.data() : head.size();
    QByteArrayView line = head.sliced(lineStart, end - lineStart);
    lineStart = end + 1;
    if (line.endsWith('\r')) line.chop(1);
    return line;
  };

  const Text startText(*nextLine());
  const QStringView start = startText.view();
  if (start.isEmpty()) {
    result.error = QStringLiteral("empty start line");
    return result;
  }

  SipMessage m;
  m.wire_ = data;
  m.wireHeaders_.reserve(16);
  QStringView parts[3];
  qsizetype partCount = 0;
  for (qsizetype from = 0;;) {
    const qsizetype sp = findChar(start, u' ', from);
    if (partCount < 3) parts[partCount] = start.sliced(from, (sp < 0 ? start.size() : sp) - from);
    ++partCount;
    if (sp < 0) break;
    from = sp + 1;
  }
  // A request line's fault is answered once the headers tell where the answer goes.
  QString requestLineError;
  int requestLineStatus = 400;
  if (start.startsWith(QLatin1String("SIP/"), Qt::CaseInsensitive)) {
    bool ok = false;
    m.isRequest_ = false;
    m.status_ = partCount > 1 ? parts[1].toInt(&ok) : 0;
    if (parts[0] != QLatin1String("SIP/2.0") || !ok || parts[1].size() != 3 || m.status_ < 100 || m.status_ > 699) {
      result.error = QStringLiteral("bad status line");
      return result;
    }
    // The reason phrase is everything after the second space.
    if (partCount > 2) m.reason_ = start.sliced(parts[2].data() - start.data()).toString();
  } else if (partCount < 2) {
    result.error = QStringLiteral("bad start line");  // neither a request nor a response
    return result;
  } else {
    // Exactly "Method SP Request-URI SP SIP-Version": no other white space anywhere.
    m.isRequest_ = true;
    if (isToken(parts[0])) m.method_ = methodName(parts[0]);
    m.requestUri_ = parts[1].toString();
    const QStringView version = partCount > 2 ? parts[2] : QStringView();
    if (partCount != 3 || m.method_.isEmpty() || !isUriText(m.requestUri_) || !isSipVersion(version))
      requestLineError = QStringLiteral("bad request line");
    else if (version.compare(QLatin1String("SIP/2.0"), Qt::CaseInsensitive) != 0) {
      requestLineError = QStringLiteral("unsupported SIP version");
      requestLineStatus = 505;
    }
  }

  int first[kCheckedCount];
  int count[kCheckedCount] = {};
  std::fill(std::begin(first), std::end(first), -1);
  QVarLengthArray<qsizetype, 8> vias;  // checked once complete: a folded line may follow
  while (const auto next = nextLine()) {
    const QByteArrayView line = *next;
    if ((line.startsWith(' ') || line.startsWith('\t')) && !m.wireHeaders_.isEmpty()) {
      // A folded continuation line belongs to the header before it.
      SipMessage::WireHeader &folded = m.wireHeaders_.back();
      folded.valueSize = line.data() + line.size() - (data.constData() + folded.valueAt);
      folded.folded = true;
      continue;
    }
    const void *colonAt = std::memchr(line.data(), ':', static_cast<size_t>(line.size()));
    const qsizetype colon = colonAt ? static_cast<const char *>(colonAt) - line.data() : -1;
    const QByteArrayView name = colon > 0 ? asciiTrimmed(line.first(colon)) : QByteArrayView();
    if (!isToken(name)) {
      result.error = QStringLiteral("bad header line");
      return result;  // we cannot even tell which headers we have: drop it
    }
    if (m.wireHeaders_.size() >= kMaxHeaders) {
      result.error = QStringLiteral("too many headers");
      return result;
    }
    const KnownName *known = NameTable::instance().find(name);
    SipMessage::WireHeader h;
    h.known = known ? known->id : -1;
    h.nameAt = name.data() - data.constData();
    h.nameSize = name.size();
    h.valueAt = line.data() + colon + 1 - data.constData();
    h.valueSize = line.size() - colon - 1;
    m.wireHeaders_.push_back(h);
    if (known && known->checked >= 0 && count[known->checked]++ == 0)
      first[known->checked] = static_cast<int>(m.wireHeaders_.size() - 1);
    if (known && known->checked == kVia) vias.push_back(m.wireHeaders_.size() - 1);
  }

  const auto fail = [&](const QString &why) {
    result.error = why;
    if (m.isRequest_) result.badRequest = m;
    return result;
  };
  const auto text = [&](qsizetype at) { return Text(m.valueBytes(m.wireHeaders_[at]), m.wireHeaders_[at].folded); };
  const auto isEmpty = [&](Checked which) {
    if (first[which] < 0) return true;
    const SipMessage::WireHeader &h = m.wireHeaders_[first[which]];
    const QByteArrayView trimmed = asciiTrimmed(m.valueBytes(h));
    // Plain ASCII at both ends stays when the value is decoded; anything else is decoded to tell.
    if (!h.folded && (trimmed.isEmpty() || (static_cast<unsigned char>(trimmed.front()) < 0x80 && static_cast<unsigned char>(trimmed.back()) < 0x80)))
      return trimmed.isEmpty();
    return text(first[which]).view().isEmpty();
  };

  if (!requestLineError.isEmpty()) {
    result.status = requestLineStatus;
    return fail(requestLineError);
  }
  for (const Checked required : {kVia, kFrom, kTo, kCallId, kCSeq})
    if (isEmpty(required)) return fail(QStringLiteral("missing %1").arg(QLatin1String(kCheckedNames[required])));
  for (const Checked single : {kCallId, kCSeq, kFrom, kTo, kMaxForwards, kContentLength})
    if (count[single] > 1) return fail(QStringLiteral("repeated %1").arg(QLatin1String(kCheckedNames[single])));
  for (const qsizetype via : vias)
    if (!viasWellFormed(text(via).view())) return fail(QStringLiteral("bad Via"));
  QStringView cseq[2];
  bool cseqOk = false;
  const Text cseqText = text(first[kCSeq]);
  const qsizetype cseqWords = words(cseqText.view(), cseq, 2);
  const qulonglong cseqNumber = cseq[0].toULongLong(&cseqOk);
  if (cseqWords != 2 || !cseqOk || cseqNumber > 0xFFFFFFFFull || !isToken(cseq[1])) return fail(QStringLiteral("bad CSeq"));
  if (m.isRequest_ && cseq[1] != m.method_)
    return fail(QStringLiteral("CSeq method does not match"));

  qsizetype bodySize = data.size() - bodyStart;
  if (!isEmpty(kContentLength)) {
    bool ok = false;
    const qlonglong length = text(first[kContentLength]).view().toLongLong(&ok);
    if (!ok || length < 0 || length > bodySize) return fail(QStringLiteral("bad Content-Length"));
    bodySize = length;
  }
  m.body_ = data.mid(bodyStart, bodySize);
  result.message = std::move(m);
  return result;
}

ParseResult parseSipMessage(const QByteArray &data) { return SipParser::parse(data); }

}  // namespace tavu::sipua
