#pragma once
// The test telephone system: the server side of the phone API, answered from fixture files
// (tools/phone-system/fixtures) with a little state of its own (sign-in tokens, own status,
// voicemail and feedback marks, chat messages, display name and photo).
//
// Tests drive it in-process (script(), requests()) or, from another process, through the
// loopback-only admin endpoint:
//   POST /admin/next      {"path", "status", "body" (JSON) or "bodyText", "contentType",
//                          "delayMs", "delivery": "whole|stall|trickle|drop|close", "trickleMs"}
//   GET  /admin/requests  every request so far: method, target, headers in order, body
//   POST /admin/reset     forget scripts and requests, drop the open event streams
//   POST /admin/events    {"topic", "id"} one event, or {"raw"} text as it is, to every open
//                         event stream; {"drop": true} drops their connections
//   GET  /admin/events    {"open": the number of open event streams}
//
// GET /api/phone/events with a valid token opens an event stream that stays open until the
// client goes or a test drops it; a script for that path (a status, a body, a delivery) answers
// one request in its place.

#include "tools/phone-system/http_server.h"

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <optional>

namespace tavu::phonesystem {

using Json = nlohmann::ordered_json;

// How an answer goes out.
enum class Delivery {
  whole,    // status, headers and body at once
  stall,    // status and headers, half the body, then silence until the client gives up
  trickle,  // status and headers at once, the body in small pieces over trickleMs
  drop,     // status and headers announcing the whole body, half of it, then the connection drops
  close,    // the connection closes before any answer
};

struct ScriptedAnswer {
  QByteArray path;                 // raw path it applies to; empty: the next API request
  std::optional<int> status;       // none: the real answer's status, or 200 with a scripted body
  std::optional<QByteArray> body;  // none: the body of the real answer
  QByteArray contentType = "application/json";
  int delayMs = 0;                 // before the status line
  Delivery delivery = Delivery::whole;
  int trickleMs = 0;
  QList<QPair<QByteArray, QByteArray>> headers;  // added to the answer's headers
  // Kept back (after delayMs) until releaseHeld(): lets a test decide the order in which
  // answers to requests in flight arrive, without waiting for wall time.
  bool held = false;
};

struct PhoneSystemOptions {
  QString fixturesDir;     // empty: the fixtures beside the sources
  QString accountsFile;    // empty: tests/peers/sip_accounts.json
  QString wssUrl = QStringLiteral("ws://127.0.0.1:5066");  // the SIP proxy of the lines
  QString connectionCode;  // empty: a fresh random one
};

class PhoneSystem : public QObject {
  Q_OBJECT

 public:
  explicit PhoneSystem(PhoneSystemOptions options = {}, QObject *parent = nullptr);

  // Loads the fixtures and listens on 127.0.0.1 (port 0: a free one).
  bool start(quint16 port = 0);
  QString errorString() const { return error_; }
  quint16 port() const { return port_; }
  // Off: new connections are refused (as by a server that is down); on again: the same port.
  bool setListening(bool on);
  QString address() const;  // http://127.0.0.1:<port>

  QString connectionCode() const { return code_; }
  QString username() const;
  QString password() const;
  // A token the API accepts, as a sign-in would issue it.
  QString issueToken();
  void revokeTokens() { tokens_.clear(); }

  // Queued; each request takes the first script that matches it.
  void script(const ScriptedAnswer &answer) { scripts_.append(answer); }
  // Sends the answers kept back by `held` scripts, oldest first; how many went out.
  int releaseHeld();
  int heldCount() const { return int(held_.size()); }

  const QList<HttpRequest> &requests() const { return requests_; }
  void clearRequests() { requests_.clear(); }

  // The event streams open right now.
  int openEventStreams() const;
  // One event to every open stream: "id: <id>" (when given), "event: <topic>", a data line and
  // an empty line.
  void sendEvent(const QString &topic, const QString &id = {});
  // Bytes to every open stream as they are (split lines, broken text).
  void writeEventStreams(const QByteArray &bytes);
  // Cuts every open stream's connection.
  void dropEventStreams();

  // The audio served for a voicemail id (a bare header for "vm-empty").
  QByteArray voicemailAudio(const QString &id) const;

 private:
  struct Answer {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
  };

  void handle(const HttpRequest &request, HttpResponder *responder);
  void deliver(HttpResponder *responder, const Answer &answer, const ScriptedAnswer &how);
  Answer route(const HttpRequest &request);
  Answer admin(const HttpRequest &request);
  bool authorized(const HttpRequest &request) const;
  void openEventStream(HttpResponder *responder, const ScriptedAnswer &how);
  Answer signIn(const Json &body, bool withPassword);
  Answer history(const HttpRequest &request) const;
  Answer audio(const QByteArray &path) const;
  Answer messages(const HttpRequest &request);
  bool loadFixtures();
  const Json &fixture(const QString &name) const;
  Json profile() const;
  Json sipOf(const QString &account) const;

  PhoneSystemOptions options_;
  HttpServer http_;
  quint16 port_ = 0;
  QString error_;
  QString code_;
  QSet<QString> tokens_;
  QList<ScriptedAnswer> scripts_;
  struct HeldAnswer {
    QPointer<HttpResponder> responder;
    Answer answer;
    ScriptedAnswer how;
  };
  QList<HeldAnswer> held_;
  QList<HttpRequest> requests_;
  QList<QPointer<HttpResponder>> eventStreams_;
  QHash<QString, Json> fixtures_;
  Json accounts_;
  QString deviceName_ = QStringLiteral("TAVU-TEST");
  Json status_;
  QByteArray avatar_;
  int conversationsMade_ = 0;
};

// Parses a delivery name of the admin endpoint; none for an unknown one.
std::optional<Delivery> deliveryFromName(const QString &name);

}  // namespace tavu::phonesystem
