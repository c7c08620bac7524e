/*
 * Decides whether an incoming request may go on, checking three things in turn: its method against
 * the list that fits where it stands (inside a call when its To parses and carries a tag), then
 * its Request-URI scheme, then its Require tags. inspectRequest answers with the first refusal it
 * meets, so a request with both an unserved method and a tel: URI gets 405 or 501, never 416. The
 * Allow and Supported values come from the same lists, and allowFor uses the same inside-call
 * test, so the Allow header it gives names exactly the methods inspectRequest lets through.
 */
#include "platform/sipua/sip_request_checks.h"

#include "platform/sipua/sip_text.h"

namespace tavu::sipua {
namespace {

const QStringList &servedOutsideCalls() {
  static const QStringList methods{QStringLiteral("INVITE"), QStringLiteral("ACK"),    QStringLiteral("CANCEL"),
                                   QStringLiteral("BYE"),    QStringLiteral("UPDATE"), QStringLiteral("REFER"),
                                   QStringLiteral("NOTIFY"), QStringLiteral("OPTIONS")};
  return methods;
}

const QStringList &servedInCalls() {
  // INFO and MESSAGE are served only inside a call; since knownUnserved also names both, outside a
  // call they get 405 rather than 501.
  static const QStringList methods = servedOutsideCalls() + QStringList{QStringLiteral("INFO"), QStringLiteral("MESSAGE")};
  return methods;
}

// Methods we know of but do not serve: they get 405, every other unserved method 501.
const QStringList &knownUnserved() {
  static const QStringList methods{QStringLiteral("REGISTER"), QStringLiteral("PRACK"), QStringLiteral("SUBSCRIBE"),
                                   QStringLiteral("PUBLISH"), QStringLiteral("INFO"), QStringLiteral("MESSAGE")};
  return methods;
}

bool insideCall(const SipMessage &request) {
  // A To that does not parse counts as outside a call, the same as a To without a tag.
  const auto to = parseNameAddr(request.header(QStringLiteral("To")));
  return to && !to->tag().isEmpty();
}

}  // namespace

QString allowOutsideCalls() { return servedOutsideCalls().join(QStringLiteral(", ")); }
QString allowInCalls() { return servedInCalls().join(QStringLiteral(", ")); }
QString supportedExtensions() { return QStringLiteral("timer"); }

QString allowFor(const SipMessage &request) { return insideCall(request) ? allowInCalls() : allowOutsideCalls(); }

std::optional<Refusal> inspectRequest(const SipMessage &request) {
  const QString method = request.method();
  const QStringList &served = insideCall(request) ? servedInCalls() : servedOutsideCalls();
  // Methods are case-sensitive: "invite" is not INVITE.
  if (!served.contains(method)) return Refusal{knownUnserved().contains(method) ? 405 : 501, {}};

  // section() takes the text before the first colon; a URI with no colon yields the whole URI,
  // which matches neither scheme and gets 416. Example: "tel:+123" gives "tel" and so 416.
  const QString scheme = request.requestUri().section(QLatin1Char(':'), 0, 0);
  if (scheme.compare(QLatin1String("sip"), Qt::CaseInsensitive) != 0 &&
      scheme.compare(QLatin1String("sips"), Qt::CaseInsensitive) != 0)
    return Refusal{416, {}};

  // CANCEL and ACK carry no Require of their own: whatever they bring is ignored.
  if (method == QLatin1String("CANCEL") || method == QLatin1String("ACK")) return std::nullopt;
  // Adding a tag to supportedExtensions() is enough to let Require name it.
  const QStringList supported = supportedExtensions().split(QStringLiteral(", "));
  QStringList unsupported;
  // Tags compare without case and each unknown one is listed once, in its first spelling: Require
  // "foo, FOO, timer" gives unsupported "foo".
  for (const QString &tag : request.headerValues(QStringLiteral("Require")))
    if (!supported.contains(tag, Qt::CaseInsensitive) && !unsupported.contains(tag, Qt::CaseInsensitive)) unsupported << tag;
  if (!unsupported.isEmpty()) return Refusal{420, unsupported.join(QStringLiteral(", "))};
  return std::nullopt;
}

}  // namespace tavu::sipua
