/*
 * Keeps SIP client and server transactions in two hash tables and ends them with timers from the
 * shared Clock. A client entry is made by sendRequest under "branch|method", is updated by
 * takeResponse as responses arrive, and is removed by its timeout timer or, once a final answer is
 * seen, by the later timer finishLater starts so that repeats are still absorbed. A server entry
 * is made by respond under "branch|method|sent-by" of the request's top Via, and lets
 * absorbRetransmission send the stored answer again until its timer drops it. Every timer lambda
 * captures this, so clear, which the destructor calls, cancels them all first.
 */
#include "platform/sipua/sip_transactions.h"

#include "platform/sipua/cause_names.h"
#include "platform/sipua/sip_text.h"

namespace tavu::sipua {

SipTransactions::SipTransactions(Clock &clock, const SipTimings &timings, Send send, QString viaHost,
                                 QString viaTransport)
    : clock_(clock), timings_(timings), send_(std::move(send)), viaHost_(std::move(viaHost)),
      viaTransport_(std::move(viaTransport)) {}

SipTransactions::~SipTransactions() { clear(); }

// The z9hG4bK prefix is the RFC 3261 magic cookie that marks a branch as unique per transaction;
// 16 random characters follow it.
QString SipTransactions::newBranch() { return QStringLiteral("z9hG4bK") + randomToken(16); }

QString SipTransactions::sendRequest(SipMessage request, OnResponse onResponse, OnFailure onFailure,
                                     const QString &givenBranch) {
  // A CANCEL is given its INVITE's branch; the two still get separate entries because the method
  // is part of the key.
  const QString branch = givenBranch.isEmpty() ? newBranch() : givenBranch;
  request.prependHeader(QStringLiteral("Via"),
                        QStringLiteral("SIP/2.0/%1 %2;branch=%3").arg(viaTransport_, viaHost_, branch));
  const QString k = key(branch, request.method());
  Client c;
  c.method = request.method();
  c.request = request;
  c.onResponse = std::move(onResponse);
  c.onFailure = std::move(onFailure);
  // On a refused send no entry and no timer exist yet, so onFailure runs once here and the empty
  // branch tells the caller.
  if (!send_(request)) {
    if (c.onFailure) c.onFailure(causes::kConnectionError);
    return {};
  }
  // 64 * T1, 32000 ms with the default T1 of 500. The lambda looks the key up again because by
  // then the entry may be gone, replaced or completed.
  c.timer = clock_.after(std::chrono::milliseconds(timings_.transactionTimeoutMs()), nullptr, [this, k] {
    auto it = clients_.find(k);
    if (it == clients_.end()) return;
    it->timer = 0;
    if (it->completed) {
      clients_.erase(it);
      return;
    }
    // The callback is moved out and the entry erased before the call, so a callback that sends a
    // new request no longer finds this one pending.
    OnFailure fail = std::move(it->onFailure);
    clients_.erase(it);
    if (fail) fail(causes::kRequestTimeout);
  });
  clients_.insert(k, std::move(c));
  return branch;
}

void SipTransactions::sendAck(SipMessage ack) {
  ack.prependHeader(QStringLiteral("Via"),
                    QStringLiteral("SIP/2.0/%1 %2;branch=%3").arg(viaTransport_, viaHost_, newBranch()));
  send_(ack);
}

bool SipTransactions::takeResponse(const SipMessage &response) {
  const auto via = parseVia(response.firstValue(QStringLiteral("Via")));
  if (!via) return false;
  // Responses are matched on the top Via's branch and the CSeq method, the same key sendRequest
  // stored.
  const QString k = key(via->branch(), response.cseqMethod());
  auto it = clients_.find(k);
  if (it == clients_.end()) return false;
  const int status = response.status();
  if (it->completed) {
    // A repeated final answer: repeat our ACK of it, tell nobody.
    if (it->method == QLatin1String("INVITE") && status >= 300) send_(it->ack);
    return true;
  }
  if (status < 200) {
    if (it->method == QLatin1String("INVITE")) {
      // Proceeding: the INVITE now waits for its final answer as long as the far end rings.
      clock_.cancel(it->timer);
      it->timer = 0;
    }
    // Copied rather than moved: further provisional and final responses still need the same
    // callback.
    OnResponse cb = it->onResponse;
    if (cb) cb(response);
    return true;
  }
  OnResponse cb = it->onResponse;
  // Only a non-2xx final answer to an INVITE is acknowledged here; the ACK of a 2xx goes through
  // sendAck. This ACK reuses the INVITE's Via, and so its branch, and takes To from the response
  // so it carries the far end's tag.
  if (it->method == QLatin1String("INVITE") && status >= 300) {
    SipMessage ack = SipMessage::request(QStringLiteral("ACK"), it->request.requestUri());
    ack.addHeader(QStringLiteral("Via"), it->request.firstValue(QStringLiteral("Via")));
    for (const auto &h : it->request.headers())
      if (h.name == QLatin1String("Route")) ack.addHeader(h.name, h.value);
    ack.addHeader(QStringLiteral("Max-Forwards"), QStringLiteral("70"));
    ack.addHeader(QStringLiteral("From"), it->request.header(QStringLiteral("From")));
    ack.addHeader(QStringLiteral("To"), response.header(QStringLiteral("To")));
    ack.addHeader(QStringLiteral("Call-ID"), it->request.header(QStringLiteral("Call-ID")));
    // The INVITE's CSeq number with method ACK: "5 INVITE" gives "5 ACK".
    ack.addHeader(QStringLiteral("CSeq"), QStringLiteral("%1 ACK").arg(it->request.cseqNumber()));
    send_(ack);
    it->ack = ack;
  }
  // Callbacks are cleared before cb runs, so a repeated final answer reaches nobody; the entry
  // stays, marked completed, for one more timeout to absorb repeats.
  it->completed = true;
  it->onResponse = nullptr;
  it->onFailure = nullptr;
  finishLater(k);
  if (cb) cb(response);
  return true;
}

// Replaces whatever timer the entry has with one that only removes it, reporting no failure.
void SipTransactions::finishLater(const QString &k) {
  auto it = clients_.find(k);
  if (it == clients_.end()) return;
  clock_.cancel(it->timer);
  it->timer = clock_.after(std::chrono::milliseconds(timings_.transactionTimeoutMs()), nullptr, [this, k] { clients_.remove(k); });
}

QString SipTransactions::serverKey(const SipMessage &request) {
  const auto via = parseVia(request.firstValue(QStringLiteral("Via")));
  const QString branch = via ? via->branch() : QString();
  // Without a branch there is no key: respond then sends without remembering, and
  // absorbRetransmission never matches.
  if (branch.isEmpty()) return {};
  // The method keeps an ACK or CANCEL that shares the INVITE's branch from being taken for an
  // INVITE repeat; sent-by keeps two senders with the same branch apart.
  return branch + QLatin1Char('|') + request.method() + QLatin1Char('|') + (via ? via->sentBy : QString());
}

bool SipTransactions::absorbRetransmission(const SipMessage &request) {
  const QString k = serverKey(request);
  if (k.isEmpty()) return false;
  auto it = servers_.find(k);
  if (it == servers_.end()) return false;
  send_(it->response);
  return true;
}

void SipTransactions::respond(const SipMessage &request, const SipMessage &response) {
  send_(response);
  const QString k = serverKey(request);
  if (k.isEmpty()) return;
  auto it = servers_.find(k);
  // A later response to the same request, such as 486 after 180, replaces the stored one; the old
  // timer is cancelled so it cannot remove the new entry early.
  if (it != servers_.end()) clock_.cancel(it->timer);
  Server s;
  s.response = response;
  s.timer = clock_.after(std::chrono::milliseconds(timings_.transactionTimeoutMs()), nullptr, [this, k] { servers_.remove(k); });
  servers_.insert(k, s);
}

void SipTransactions::failAll(const QString &cause) {
  QList<OnFailure> failures;
  for (auto it = clients_.begin(); it != clients_.end();) {
    clock_.cancel(it->timer);
    // Completed entries were already reported and are not failed again. Failures are called only
    // after every entry and timer is gone, so a callback sees an empty table.
    if (!it->completed && it->onFailure) failures << std::move(it->onFailure);
    it = clients_.erase(it);
  }
  for (auto &f : failures) f(cause);
}

void SipTransactions::clear() {
  // Unlike failAll, clear calls no callback.
  for (auto &c : clients_) clock_.cancel(c.timer);
  for (auto &s : servers_) clock_.cancel(s.timer);
  clients_.clear();
  servers_.clear();
}

}  // namespace tavu::sipua
