/*
 * Reads and writes the small text forms inside SIP headers: comma- or semicolon-separated lists,
 * quoted strings, parameters, SIP URIs, name-addr values and Via entries. forEachPiece is the one
 * splitter that the lists, the parameters and the Via check share, and it respects quotes and
 * angle brackets, so a comma inside a display name or a bracketed URI does not split. Parsers
 * answer nullopt for text they reject, and common parameter names and transports reuse shared
 * strings. randomToken draws lowercase letters and digits from Qt's global generator.
 */
#include "platform/sipua/sip_text.h"

#include "platform/sipua/sip_scan.h"

#include <QRandomGenerator>

#include <algorithm>

namespace tavu::sipua {

namespace {

// Calls `piece` with each trimmed, non-empty piece of `text` between separators `sep` that stand
// outside double quotes and angle brackets (a backslash inside quotes escapes the next character),
// until it answers false.
template <typename Piece>
void forEachPiece(QStringView text, QChar sep, Piece piece) {
  // Fast path: with no quote and no '<' in the text, nothing needs tracking, so the scan jumps
  // from separator to separator.
  if (std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c == QLatin1Char('"') || c == QLatin1Char('<'); })) {
    // Nothing quoted or bracketed: every separator splits.
    for (qsizetype start = 0;;) {
      const qsizetype end = findChar(text, sep.unicode(), start);
      // A negative end means the last piece runs to the end of the text. Empty pieces are skipped:
      // "a,,b" gives "a" and "b".
      const QStringView t = text.sliced(start, (end < 0 ? text.size() : end) - start).trimmed();
      if (!t.isEmpty() && !piece(t)) return;
      if (end < 0) return;
      start = end + 1;
    }
  }
  bool inQuote = false;
  int angle = 0;
  qsizetype start = 0;
  const auto flush = [&](qsizetype end) {
    const QStringView t = text.sliced(start, end - start).trimmed();
    return t.isEmpty() || piece(t);
  };
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (inQuote) {
      // A backslash skips the next character, so \" does not close the quote; a backslash that is
      // the text's last character is taken as plain.
      if (c == QLatin1Char('\\') && i + 1 < text.size())
        ++i;
      else if (c == QLatin1Char('"'))
        inQuote = false;
    } else if (c == QLatin1Char('"')) {
      inQuote = true;
    } else if (c == QLatin1Char('<')) {
      ++angle;
    } else if (c == QLatin1Char('>') && angle > 0) {
      --angle;
    } else if (c == sep && angle == 0) {
      if (!flush(i)) return;
      start = i + 1;
    }
  }
  // The last piece is flushed here; its answer is not needed because nothing follows. An unclosed
  // quote likewise leaves everything after it in this one piece.
  flush(text.size());
}

QString unquotedView(QStringView text) {
  const QStringView t = text.trimmed();
  // Quotes are stripped only when both ends carry one; otherwise the trimmed text comes back as it
  // is. Example: "a\"b" with its outer quotes gives a"b.
  if (t.size() < 2 || !t.startsWith(QLatin1Char('"')) || !t.endsWith(QLatin1Char('"'))) return t.toString();
  QString out;
  out.reserve(t.size() - 2);
  for (qsizetype i = 1; i < t.size() - 1; ++i) {
    // A backslash just before the closing quote has nothing left to escape and is kept as it
    // stands.
    if (t[i] == QLatin1Char('\\') && i + 1 < t.size() - 1) ++i;
    out += t[i];
  }
  return out;
}

QString paramName(QStringView name) {
  static const std::array<QString, 8> common{QStringLiteral("tag"),      QStringLiteral("branch"),
                                             QStringLiteral("received"), QStringLiteral("rport"),
                                             QStringLiteral("transport"), QStringLiteral("lr"),
                                             QStringLiteral("expires"),  QStringLiteral("ob")};
  const QString *shared = sharedSpelling(name, common);
  return shared ? *shared : name.toString();
}

Params paramsOf(QStringView text) {
  Params out;
  if (!text.isEmpty()) out.reserve(4);  // enough for nearly every header, in one allocation
  forEachPiece(text, QLatin1Char(';'), [&](QStringView piece) {
    // The value is everything after the first '=', unquoted and trimmed: tag = "x" gives ("tag",
    // "x"). A piece with no '=', such as lr, gets an empty value.
    const qsizetype eq = findChar(piece, u'=');
    if (eq < 0)
      out.push_back({paramName(piece), QString()});
    else
      out.push_back({paramName(piece.first(eq).trimmed()), unquotedView(piece.sliced(eq + 1))});
    return true;
  });
  return out;
}

}  // namespace

QStringList splitOutsideQuotes(QStringView text, QChar sep) {
  QStringList out;
  forEachPiece(text, sep, [&](QStringView piece) {
    out << piece.toString();
    return true;
  });
  return out;
}

QStringView firstOutsideQuotes(QStringView text, QChar sep) {
  QStringView first;
  forEachPiece(text, sep, [&](QStringView piece) {
    // Answering false stops the scan after the first non-empty piece; when there is none, the view
    // stays empty.
    first = piece;
    return false;
  });
  return first;
}

QString unquoted(const QString &text) { return unquotedView(text); }

QString quoted(const QString &text) {
  QString out = QStringLiteral("\"");
  for (QChar c : text) {
    // CR and LF are dropped, so a quoted value cannot break its header line.
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) continue;
    if (c == QLatin1Char('"') || c == QLatin1Char('\\')) out += QLatin1Char('\\');
    out += c;
  }
  return out + QLatin1Char('"');
}

Params parseParams(const QString &text) { return paramsOf(text); }

std::optional<QString> paramValue(const Params &params, const QString &name) {
  // The first match wins, compared without case. A flag such as lr gives an empty string, which
  // differs from nullopt for a parameter that is absent.
  for (const auto &p : params)
    if (p.first.compare(name, Qt::CaseInsensitive) == 0) return p.second;
  return std::nullopt;
}

std::optional<SipUri> parseSipUri(const QString &text) {
  QString t = text.trimmed();
  SipUri uri;
  const qsizetype colon = t.indexOf(QLatin1Char(':'));
  // A colon at 0 means an empty scheme, and a missing one means no scheme at all; both are
  // rejected.
  if (colon <= 0) return std::nullopt;
  uri.scheme = t.left(colon).toLower();
  if (uri.scheme != QLatin1String("sip") && uri.scheme != QLatin1String("sips")) return std::nullopt;
  t = t.mid(colon + 1);
  const qsizetype q = t.indexOf(QLatin1Char('?'));
  // Header fields after '?' are dropped.
  if (q >= 0) t.truncate(q);
  const qsizetype at = t.lastIndexOf(QLatin1Char('@'));
  if (at >= 0) {
    // The last '@' ends the user part, and anything after a ':' in it is dropped.
    uri.user = t.left(at).section(QLatin1Char(':'), 0, 0);
    t = t.mid(at + 1);
  }
  const qsizetype semi = t.indexOf(QLatin1Char(';'));
  if (semi >= 0) {
    uri.params = parseParams(t.mid(semi + 1));
    t.truncate(semi);
  }
  // An IPv6 host keeps its brackets; anything after ']' that does not start with ':' is ignored.
  if (t.startsWith(QLatin1Char('['))) {
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    if (close < 0) return std::nullopt;
    uri.host = t.left(close + 1);
    t = t.mid(close + 1);
    if (t.startsWith(QLatin1Char(':'))) uri.port = t.mid(1).toInt();
  } else {
    const qsizetype pc = t.indexOf(QLatin1Char(':'));
    if (pc >= 0) {
      // toInt() gives 0 for digits it cannot read, so "host:abc" ends with port 0, which
      // toString() leaves out.
      uri.port = t.mid(pc + 1).toInt();
      t.truncate(pc);
    }
    uri.host = t;
  }
  // The range check also rejects a negative port such as "host:-5".
  if (uri.host.isEmpty() || uri.port < 0 || uri.port > 65535) return std::nullopt;
  for (QChar c : uri.host)
    if (c.isSpace() || c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('"')) return std::nullopt;
  return uri;
}

QString SipUri::toString() const {
  QString out = scheme + QLatin1Char(':');
  if (!user.isEmpty()) out += user + QLatin1Char('@');
  out += host;
  if (port > 0) out += QLatin1Char(':') + QString::number(port);
  for (const auto &p : params) out += QLatin1Char(';') + p.first + (p.second.isEmpty() ? QString() : QLatin1Char('=') + p.second);
  return out;
}

std::optional<NameAddr> parseNameAddr(const QString &text) {
  NameAddr out;
  const QStringView t = QStringView(text).trimmed();
  // The '<' that opens the URI, outside a quoted display name.
  qsizetype lt = -1;
  bool inQuote = false;
  for (qsizetype i = 0; i < t.size(); ++i) {
    const QChar c = t[i];
    if (inQuote) {
      if (c == QLatin1Char('\\')) ++i;
      else if (c == QLatin1Char('"')) inQuote = false;
    } else if (c == QLatin1Char('"')) {
      inQuote = true;
    } else if (c == QLatin1Char('<')) {
      lt = i;
      break;
    }
  }
  QStringView uri;
  if (lt >= 0) {
    // The URI ends at the first '>' after the '<'. What follows must be empty or begin with ';',
    // and the URI must be non-empty and hold no space.
    const qsizetype gt = findChar(t, u'>', lt);
    if (gt < 0) return std::nullopt;
    uri = t.sliced(lt + 1, gt - lt - 1).trimmed();
    const QStringView rest = t.sliced(gt + 1).trimmed();
    if (!rest.isEmpty() && !rest.startsWith(QLatin1Char(';'))) return std::nullopt;
    if (uri.isEmpty() || hasChar(uri, u' ')) return std::nullopt;
    // Example: "Bob" <sip:b@x>;tag=1 gives display name Bob, URI sip:b@x and parameter tag=1.
    out.displayName = unquotedView(t.first(lt));
    out.params = paramsOf(rest);
  } else {
    // Without brackets, a quote that never closes is rejected, and everything after the first ';'
    // becomes a header parameter: sip:b@x;tag=1 gives URI sip:b@x and tag=1.
    if (inQuote) return std::nullopt;
    const qsizetype semi = findChar(t, u';');
    uri = semi < 0 ? t : t.first(semi).trimmed();
    if (uri.isEmpty() || hasChar(uri, u' ')) return std::nullopt;
    if (semi >= 0) out.params = paramsOf(t.sliced(semi + 1));
  }
  out.uri = uri.toString();
  return out;
}

QString NameAddr::toString() const {
  QString out;
  if (!displayName.isEmpty()) out += quoted(displayName) + QLatin1Char(' ');
  // The URI is always written in angle brackets, so parameters written after it are header
  // parameters.
  out += QLatin1Char('<') + uri + QLatin1Char('>');
  for (const auto &p : params) out += QLatin1Char(';') + p.first + (p.second.isEmpty() ? QString() : QLatin1Char('=') + p.second);
  return out;
}

namespace {

struct ViaParts {
  QStringView transport;
  QStringView sentBy;
  QStringView params;  // after the first ';', or empty
  bool hasParams = false;
};

// Skips white space from `at`; answers where it ends.
qsizetype skipSpace(QStringView t, qsizetype at) {
  while (at < t.size() && (t[at] == QLatin1Char(' ') || t[at] == QLatin1Char('\t'))) ++at;
  return at;
}

// A token from `at` (up to white space, a slash or a semicolon); answers where it ends.
qsizetype tokenEnd(QStringView t, qsizetype at) {
  while (at < t.size() && t[at] != QLatin1Char(' ') && t[at] != QLatin1Char('\t') && t[at] != QLatin1Char('/') &&
         t[at] != QLatin1Char(';'))
    ++at;
  return at;
}

std::optional<ViaParts> splitVia(QStringView text) {
  // No control character but the tab has a place in a Via; a bare CR in one would also come out
  // of the writer as a blank, which reads as another Via.
  const auto isControl = [](QChar c) { return (c.unicode() < 0x20 && c != QLatin1Char('\t')) || c.unicode() == 0x7f; };
  // The control-character check runs on the untrimmed text, so a CR or LF anywhere in it rejects
  // the Via.
  if (std::any_of(text.cbegin(), text.cend(), isControl)) return std::nullopt;
  const QStringView t = text.trimmed();
  // "SIP" "/" version "/" transport, with white space allowed around each slash (a folded Via
  // reads "SIP  /   2.0 /UDP host").
  QStringView fields[3];
  qsizetype at = 0;
  // Three tokens separated by '/', with spaces or tabs allowed on either side of each slash.
  for (int i = 0; i < 3; ++i) {
    if (i > 0) {
      at = skipSpace(t, at);
      if (at == t.size() || t[at] != QLatin1Char('/')) return std::nullopt;
      at = skipSpace(t, at + 1);
    }
    const qsizetype end = tokenEnd(t, at);
    if (end == at) return std::nullopt;
    fields[i] = t.sliced(at, end - at);
    at = end;
  }
  // Only the protocol name is checked; any version token and any transport token pass here.
  if (fields[0].compare(QLatin1String("SIP"), Qt::CaseInsensitive) != 0) return std::nullopt;
  // The sent-by follows after white space.
  const qsizetype afterProtocol = skipSpace(t, at);
  // At least one space or tab must separate the protocol from the sent-by: "SIP/2.0/UDP;x" is
  // rejected.
  if (afterProtocol == at) return std::nullopt;
  const QStringView rest = t.sliced(afterProtocol);
  const qsizetype semi = findChar(rest, u';');
  ViaParts parts;
  parts.transport = fields[2];
  parts.sentBy = (semi < 0 ? rest : rest.first(semi)).trimmed();
  // A slash in the sent-by means the protocol part was not well formed.
  if (parts.sentBy.isEmpty() || hasChar(parts.sentBy, u'/')) return std::nullopt;
  if (semi >= 0) {
    parts.params = rest.sliced(semi + 1);
    parts.hasParams = true;
  }
  return parts;
}

}  // namespace

std::optional<Via> parseVia(const QString &text) {
  const auto parts = splitVia(text);
  if (!parts) return std::nullopt;
  Via via;
  static const std::array<QString, 5> transports{QStringLiteral("WS"), QStringLiteral("WSS"), QStringLiteral("UDP"),
                                                 QStringLiteral("TCP"), QStringLiteral("TLS")};
  const QString *shared = sharedSpelling(parts->transport, transports);
  // A transport spelt exactly as a known one reuses the shared string; any other, such as "udp",
  // is uppercased.
  via.transport = shared ? *shared : parts->transport.toString().toUpper();
  via.sentBy = parts->sentBy.toString();
  if (parts->hasParams) via.params = paramsOf(parts->params);
  return via;
}

bool viasWellFormed(QStringView headerValue) {
  bool ok = true;
  // Each piece overwrites ok, and a false answer stops the scan at the first bad Via. An empty
  // value has no pieces and counts as well formed.
  forEachPiece(headerValue, QLatin1Char(','), [&](QStringView via) { return ok = splitVia(via).has_value(); });
  return ok;
}

QString randomToken(int length) {
  static const char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  QString out;
  out.reserve(length);
  // bounded(36) picks one of the alphabet's 36 characters; its trailing NUL is never drawn.
  for (int i = 0; i < length; ++i) out += QLatin1Char(alphabet[QRandomGenerator::global()->bounded(36)]);
  return out;
}

}  // namespace tavu::sipua
