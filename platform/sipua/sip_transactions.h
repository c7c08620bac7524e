#pragma once
// Client and server transactions over a reliable transport (RFC 3261 section 17 without the
// retransmissions that only unreliable transports need).
//
// Client: a request gets a fresh branch (or the one it is given, for CANCEL); its responses
// are matched on branch and CSeq method; Timer B/F end it when no final answer comes; a
// non-2xx final answer to an INVITE is acknowledged here. Server: the last response to a
// request is kept for a while and sent again when the request is retransmitted.

#include "platform/sipua/sip_message.h"
#include "platform/sipua/sip_timings.h"
#include "platform/timing/clock.h"

#include <QHash>

#include <functional>

namespace tavu::sipua {

class SipTransactions {
 public:
  using Send = std::function<bool(const SipMessage &)>;
  using OnResponse = std::function<void(const SipMessage &)>;
  // Why the transaction ended without a final answer: "Request Timeout" or "Connection Error".
  using OnFailure = std::function<void(const QString &cause)>;

  SipTransactions(Clock &clock, const SipTimings &timings, Send send, QString viaHost, QString viaTransport);
  ~SipTransactions();

  // Adds the top Via and sends. Returns the branch; "" when the transport refused the request,
  // in which case onFailure has already been called with "Connection Error".
  QString sendRequest(SipMessage request, OnResponse onResponse, OnFailure onFailure, const QString &branch = {});
  // ACK of a 2xx: not a transaction; a fresh branch.
  void sendAck(SipMessage ack);

  // A response from the peer: true when a transaction took it.
  bool takeResponse(const SipMessage &response);

  // A request from the peer: true when it repeats one already answered (the answer was sent again).
  bool absorbRetransmission(const SipMessage &request);
  // Sends a response and remembers it for retransmitted requests.
  void respond(const SipMessage &request, const SipMessage &response);

  // Every pending client transaction fails with cause (the transport went away).
  void failAll(const QString &cause);
  void clear();

  static QString newBranch();

 private:
  struct Client {
    QString method;
    SipMessage request;
    OnResponse onResponse;
    OnFailure onFailure;
    Clock::TimerId timer = 0;
    bool completed = false;  // final answer seen; kept to absorb repeats
    SipMessage ack;          // INVITE with a non-2xx answer: the ACK to repeat
  };
  void finishLater(const QString &key);
  static QString key(const QString &branch, const QString &method) { return branch + QLatin1Char('|') + method; }
  static QString serverKey(const SipMessage &request);

  Clock &clock_;
  SipTimings timings_;
  Send send_;
  QString viaHost_;
  QString viaTransport_;
  QHash<QString, Client> clients_;
  struct Server {
    SipMessage response;
    Clock::TimerId timer = 0;
  };
  QHash<QString, Server> servers_;
};

}  // namespace tavu::sipua
