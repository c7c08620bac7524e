#pragma once
// Small readers and writers for the pieces of SIP header values: lists, parameters, quoted
// strings, name-addr (From, To, Contact, Route, Refer-To), URIs and Via.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavu::sipua {

// Splits at `sep` outside double quotes and angle brackets; trims and drops empty pieces.
QStringList splitOutsideQuotes(QStringView text, QChar sep);
// The first of those pieces (empty when there is none).
QStringView firstOutsideQuotes(QStringView text, QChar sep);

// ";a=1;b;c="x y"" → [(a,1), (b,""), (c,x y)]; names keep their case, quotes are removed.
using Params = QList<QPair<QString, QString>>;
Params parseParams(const QString &text);
std::optional<QString> paramValue(const Params &params, const QString &name);  // case-insensitive

QString quoted(const QString &text);  // "text" with \ and " escaped
QString unquoted(const QString &text);

struct SipUri {
  QString scheme;  // sip or sips
  QString user;
  QString host;
  int port = 0;  // 0: none
  Params params;

  bool isValid() const { return !host.isEmpty(); }
  QString toString() const;
};
std::optional<SipUri> parseSipUri(const QString &text);

// A name-addr or addr-spec with its header parameters (tag=..., expires=...).
struct NameAddr {
  QString displayName;
  QString uri;
  Params params;

  QString tag() const { return paramValue(params, QStringLiteral("tag")).value_or(QString()); }
  QString toString() const;
};
std::optional<NameAddr> parseNameAddr(const QString &text);

struct Via {
  QString transport;  // WS, WSS, UDP, ...
  QString sentBy;
  Params params;
  QString branch() const { return paramValue(params, QStringLiteral("branch")).value_or(QString()); }
};
std::optional<Via> parseVia(const QString &text);
// Whether every Via of one header value (a comma-separated list) parses.
bool viasWellFormed(QStringView headerValue);

// Random token of [a-z0-9] with the given length (tags, branches, Call-IDs).
QString randomToken(int length);

}  // namespace tavu::sipua
