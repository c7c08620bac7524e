/*
 * Reduces a link to a dialable target. Everything after the first colon is percent-decoded as a
 * whole, then leading slashes and any parameters after ';' or '?' are cut. Control characters
 * reject the link. A sip scheme or an at-sign yields a sip: address. Otherwise visual separators
 * are removed and the rest must be digits, '*' or '#', with one optional leading '+'.
 */
#include "core/links/number_from_link.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QStringDecoder>

namespace tavu {
namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Percent-decoding of a URI component; a "%" without two hex digits after it, or bytes that are
// not UTF-8, make the whole text unreadable.
std::optional<QString> decodeUriComponent(const QString &text) {
  const QByteArray utf8 = text.toUtf8();
  QByteArray bytes;
  bytes.reserve(utf8.size());
  for (qsizetype i = 0; i < utf8.size(); ++i) {
    if (utf8[i] != '%') {
      bytes += utf8[i];
      continue;
    }
    // Two bytes must follow the '%'. For "1%2", i is 1 and i + 2 is 3, which equals the size 3, so
    // the text is rejected.
    if (i + 2 >= utf8.size()) return std::nullopt;
    const int high = hexValue(utf8[i + 1]);
    const int low = hexValue(utf8[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    // Decoded bytes are collected raw and read as UTF-8 only at the end, so a multi-byte character
    // spread over several escapes decodes whole.
    bytes += char(high * 16 + low);
    i += 2;
  }
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString decoded = decoder.decode(bytes);
  if (decoder.hasError()) return std::nullopt;
  return decoded;
}

// Line breaks and other control characters would change what a SIP request says.
bool hasControlCharacters(const QString &text) {
  for (const QChar c : text) {
    const auto category = c.category();
    if (category == QChar::Other_Control || category == QChar::Separator_Line || category == QChar::Separator_Paragraph) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::optional<QString> numberFromLink(const QString &link) {
  const qsizetype colon = link.indexOf(QLatin1Char(':'));
  if (colon < 0) return std::nullopt;
  const QString scheme = link.left(colon).toLower();
  // Decoding comes before the cut, so an encoded ';' or '?' also cuts the text.
  auto decoded = decodeUriComponent(link.mid(colon + 1));
  if (!decoded) return std::nullopt;
  QString rest = *decoded;
  if (rest.startsWith(QLatin1String("//"))) rest = rest.mid(2);
  const qsizetype cut = rest.indexOf(QRegularExpression(QStringLiteral("[;?]")));
  if (cut >= 0) rest.truncate(cut);
  rest = rest.trimmed();
  if (rest.isEmpty() || hasControlCharacters(rest)) return std::nullopt;

  // Only the scheme is lowered; the rest keeps its case and skips the dialable check entirely.
  if (scheme == QLatin1String("sip") || rest.contains(QLatin1Char('@'))) return QStringLiteral("sip:") + rest;

  QString number;
  for (const QChar c : rest) {
    if (c.isSpace() || c == QLatin1Char('-') || c == QLatin1Char('.') || c == QLatin1Char('(') || c == QLatin1Char(')') ||
        c == QLatin1Char('/')) {
      continue;
    }
    number += c;
  }
  static const QRegularExpression dialable(QStringLiteral("^\\+?[0-9*#]+$"));
  if (!dialable.match(number).hasMatch()) return std::nullopt;
  return number;
}

}  // namespace tavu
