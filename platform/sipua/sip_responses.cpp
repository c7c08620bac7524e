/*
 * Builds responses to received requests: reasonPhrase gives a default phrase, canAnswer says
 * whether a request carries enough to be answered, and makeResponse copies the headers a response
 * must echo. makeResponse itself copies whatever of those headers it finds, so a request missing
 * one gives a response missing it too; canAnswer is the check to run first.
 */
#include "platform/sipua/sip_responses.h"

#include "platform/sipua/sip_text.h"

namespace tavu::sipua {

QString reasonPhrase(int status) {
  switch (status) {
    case 100: return QStringLiteral("Trying");
    case 180: return QStringLiteral("Ringing");
    case 183: return QStringLiteral("Session Progress");
    case 200: return QStringLiteral("OK");
    case 202: return QStringLiteral("Accepted");
    case 400: return QStringLiteral("Bad Request");
    case 401: return QStringLiteral("Unauthorized");
    case 403: return QStringLiteral("Forbidden");
    case 404: return QStringLiteral("Not Found");
    case 405: return QStringLiteral("Method Not Allowed");
    case 407: return QStringLiteral("Proxy Authentication Required");
    case 408: return QStringLiteral("Request Timeout");
    case 410: return QStringLiteral("Gone");
    case 415: return QStringLiteral("Unsupported Media Type");
    case 416: return QStringLiteral("Unsupported URI Scheme");
    case 420: return QStringLiteral("Bad Extension");
    case 423: return QStringLiteral("Interval Too Brief");
    case 480: return QStringLiteral("Temporarily Unavailable");
    case 481: return QStringLiteral("Call/Transaction Does Not Exist");
    case 484: return QStringLiteral("Address Incomplete");
    case 486: return QStringLiteral("Busy Here");
    case 487: return QStringLiteral("Request Terminated");
    case 488: return QStringLiteral("Not Acceptable Here");
    case 491: return QStringLiteral("Request Pending");
    case 500: return QStringLiteral("Server Internal Error");
    case 501: return QStringLiteral("Not Implemented");
    case 503: return QStringLiteral("Service Unavailable");
    case 505: return QStringLiteral("Version Not Supported");
    case 600: return QStringLiteral("Busy Everywhere");
    case 603: return QStringLiteral("Decline");
    default: break;
  }
  // Codes not listed above fall back to a phrase for their class: 199 gives "Session Progress",
  // 302 "Redirect", 499 "Request Failure", 599 "Server Error". Anything below 200, 0 included,
  // reads "Session Progress"; 600 and above read "Global Failure".
  if (status < 200) return QStringLiteral("Session Progress");
  if (status < 300) return QStringLiteral("OK");
  if (status < 400) return QStringLiteral("Redirect");
  if (status < 500) return QStringLiteral("Request Failure");
  if (status < 600) return QStringLiteral("Server Error");
  return QStringLiteral("Global Failure");
}

bool canAnswer(const SipMessage &request) {
  for (const char *h : {"Via", "From", "To", "Call-ID", "CSeq"})
    if (request.header(QString::fromLatin1(h)).isEmpty()) return false;
  // A request line we could not read leaves only the CSeq to tell an ACK (never answered).
  return request.method() != QLatin1String("ACK") && request.cseqMethod() != QLatin1String("ACK");
}

SipMessage makeResponse(const SipMessage &request, int status, const QString &toTag, const QString &reason) {
  SipMessage r = SipMessage::response(status, reason.isEmpty() ? reasonPhrase(status) : reason);
  // The walk keeps the request's order, so the Vias keep theirs and the first of each single
  // header wins. No other header, such as Contact, Route or Max-Forwards, is copied.
  for (const auto &h : request.headers()) {
    // Every Via; From, To, Call-ID and CSeq once each, even when the request repeats them.
    if (h.name != QLatin1String("Via") && r.hasHeader(h.name)) continue;
    if (h.name == QLatin1String("Via") || h.name == QLatin1String("From") || h.name == QLatin1String("Call-ID") ||
        h.name == QLatin1String("CSeq")) {
      r.addHeader(h.name, h.value);
    } else if (h.name == QLatin1String("To")) {
      QString to = h.value;
      const auto addr = parseNameAddr(to);
      // The tag is added only above 100 (100 Trying carries none), only when the caller gave one,
      // and only when the To parses without a tag; a To that does not parse is copied unchanged.
      // Example: To "<sip:b@x>", toTag "abc", status 180 gives "<sip:b@x>;tag=abc".
      if (status > 100 && !toTag.isEmpty() && addr && addr->tag().isEmpty()) to += QStringLiteral(";tag=") + toTag;
      r.addHeader(h.name, to);
    }
  }
  return r;
}

}  // namespace tavu::sipua
