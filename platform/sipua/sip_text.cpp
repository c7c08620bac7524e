#include "platform/sipua/sip_text.h"

#include <QRandomGenerator>

#include <algorithm>

namespace tavu::sipua {

QStringList splitOutsideQuotes(const QString &text, QChar sep) {
  QStringList out;
  QString cur;
  bool inQuote = false;
  int angle = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (inQuote) {
      cur += c;
      if (c == QLatin1Char('\\') && i + 1 < text.size()) {
        cur += text[++i];
      } else if (c == QLatin1Char('"')) {
        inQuote = false;
      }
      continue;
    }
    if (c == QLatin1Char('"')) {
      inQuote = true;
    } else if (c == QLatin1Char('<')) {
      ++angle;
    } else if (c == QLatin1Char('>') && angle > 0) {
      --angle;
    } else if (c == sep && angle == 0) {
      const QString t = cur.trimmed();
      if (!t.isEmpty()) out << t;
      cur.clear();
      continue;
    }
    cur += c;
  }
  const QString t = cur.trimmed();
  if (!t.isEmpty()) out << t;
  return out;
}

QString unquoted(const QString &text) {
  const QString t = text.trimmed();
  if (t.size() < 2 || !t.startsWith(QLatin1Char('"')) || !t.endsWith(QLatin1Char('"'))) return t;
  QString out;
  for (qsizetype i = 1; i < t.size() - 1; ++i) {
    if (t[i] == QLatin1Char('\\') && i + 1 < t.size() - 1) ++i;
    out += t[i];
  }
  return out;
}

QString quoted(const QString &text) {
  QString out = QStringLiteral("\"");
  for (QChar c : text) {
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) continue;
    if (c == QLatin1Char('"') || c == QLatin1Char('\\')) out += QLatin1Char('\\');
    out += c;
  }
  return out + QLatin1Char('"');
}

Params parseParams(const QString &text) {
  Params out;
  for (const QString &piece : splitOutsideQuotes(text, QLatin1Char(';'))) {
    const qsizetype eq = piece.indexOf(QLatin1Char('='));
    if (eq < 0)
      out.push_back({piece.trimmed(), QString()});
    else
      out.push_back({piece.left(eq).trimmed(), unquoted(piece.mid(eq + 1))});
  }
  return out;
}

std::optional<QString> paramValue(const Params &params, const QString &name) {
  for (const auto &p : params)
    if (p.first.compare(name, Qt::CaseInsensitive) == 0) return p.second;
  return std::nullopt;
}

std::optional<SipUri> parseSipUri(const QString &text) {
  QString t = text.trimmed();
  SipUri uri;
  const qsizetype colon = t.indexOf(QLatin1Char(':'));
  if (colon <= 0) return std::nullopt;
  uri.scheme = t.left(colon).toLower();
  if (uri.scheme != QLatin1String("sip") && uri.scheme != QLatin1String("sips")) return std::nullopt;
  t = t.mid(colon + 1);
  const qsizetype q = t.indexOf(QLatin1Char('?'));
  if (q >= 0) t.truncate(q);
  const qsizetype at = t.lastIndexOf(QLatin1Char('@'));
  if (at >= 0) {
    uri.user = t.left(at).section(QLatin1Char(':'), 0, 0);
    t = t.mid(at + 1);
  }
  const qsizetype semi = t.indexOf(QLatin1Char(';'));
  if (semi >= 0) {
    uri.params = parseParams(t.mid(semi + 1));
    t.truncate(semi);
  }
  if (t.startsWith(QLatin1Char('['))) {
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    if (close < 0) return std::nullopt;
    uri.host = t.left(close + 1);
    t = t.mid(close + 1);
    if (t.startsWith(QLatin1Char(':'))) uri.port = t.mid(1).toInt();
  } else {
    const qsizetype pc = t.indexOf(QLatin1Char(':'));
    if (pc >= 0) {
      uri.port = t.mid(pc + 1).toInt();
      t.truncate(pc);
    }
    uri.host = t;
  }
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
  const QString t = text.trimmed();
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
  if (lt >= 0) {
    const qsizetype gt = t.indexOf(QLatin1Char('>'), lt);
    if (gt < 0) return std::nullopt;
    out.displayName = unquoted(t.left(lt));
    out.uri = t.mid(lt + 1, gt - lt - 1).trimmed();
    const QString rest = t.mid(gt + 1).trimmed();
    if (!rest.isEmpty() && !rest.startsWith(QLatin1Char(';'))) return std::nullopt;
    out.params = parseParams(rest);
  } else {
    if (inQuote) return std::nullopt;
    const qsizetype semi = t.indexOf(QLatin1Char(';'));
    out.uri = semi < 0 ? t : t.left(semi).trimmed();
    if (semi >= 0) out.params = parseParams(t.mid(semi + 1));
  }
  if (out.uri.isEmpty() || out.uri.contains(QLatin1Char(' '))) return std::nullopt;
  return out;
}

QString NameAddr::toString() const {
  QString out;
  if (!displayName.isEmpty()) out += quoted(displayName) + QLatin1Char(' ');
  out += QLatin1Char('<') + uri + QLatin1Char('>');
  for (const auto &p : params) out += QLatin1Char(';') + p.first + (p.second.isEmpty() ? QString() : QLatin1Char('=') + p.second);
  return out;
}

std::optional<Via> parseVia(const QString &text) {
  // No control character but the tab has a place in a Via; a bare CR in one would also come out
  // of the writer as a blank, which reads as another Via.
  const auto isControl = [](QChar c) { return (c.unicode() < 0x20 && c != QLatin1Char('\t')) || c.unicode() == 0x7f; };
  if (std::any_of(text.cbegin(), text.cend(), isControl)) return std::nullopt;
  const QString t = text.trimmed();
  const qsizetype sp = t.indexOf(QLatin1Char(' '));
  if (sp < 0) return std::nullopt;
  const QStringList proto = t.left(sp).split(QLatin1Char('/'));
  if (proto.size() != 3 || proto[0].compare(QLatin1String("SIP"), Qt::CaseInsensitive) != 0) return std::nullopt;
  Via via;
  via.transport = proto[2].toUpper();
  const QString rest = t.mid(sp + 1).trimmed();
  const qsizetype semi = rest.indexOf(QLatin1Char(';'));
  via.sentBy = (semi < 0 ? rest : rest.left(semi)).trimmed();
  if (semi >= 0) via.params = parseParams(rest.mid(semi + 1));
  if (via.sentBy.isEmpty()) return std::nullopt;
  return via;
}

QString randomToken(int length) {
  static const char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  QString out;
  out.reserve(length);
  for (int i = 0; i < length; ++i) out += QLatin1Char(alphabet[QRandomGenerator::global()->bounded(36)]);
  return out;
}

}  // namespace tavu::sipua
