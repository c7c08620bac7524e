#pragma once
// The test telephone system: the server side of the phone API, answered from fixture files
// (tools/phone-system/fixtures) with a little state of its own (sign-in tokens, own status,
// voicemail and feedback marks, chat messages, display name and photo).
//
// Tests drive it in-process (script(), requests()) or, from another process, through the
// loopback-only admin endpoints (every body is a JSON object; each answers {} or an error):
//   POST /admin/next      {"path", "status", "body" (JSON) or "bodyText", "contentType",
//                          "delayMs", "delivery": "whole|stall|trickle|drop|close", "trickleMs",
//                          "held"}: the next answer to that path ("close": the connection closes
//                         before any answer; the client's network layer then sends the request
//                         once more on a fresh connection, so a test scripts a close for each
//                         attempt; "held": kept back until /admin/release)
//   POST /admin/release   sends the held answers, oldest first: {"released": how many}
//   POST /admin/fault     {"path", "status", "body" (JSON) or "bodyText", "contentType"}: every
//                         request to that path is answered so (after the scripts of /admin/next)
//                         until {"path"} alone lifts it
//   GET  /admin/requests  every request so far: method, target, headers in order, body, "at"
//                         (when it arrived, milliseconds since the epoch)
//   POST /admin/reset     forget scripts, faults and requests, drop the open event streams
//   POST /admin/events    {"topic", "id"} one event, or {"raw"} text as it is, to every open
//                         event stream; {"drop": true} drops their connections
//   GET  /admin/events    {"open": the number of open event streams}
// Records the API serves, each change followed by the event of its topic on every open stream:
//   POST /admin/history     calls (by "id"), topic "calls"; "pageSize" (optional) sets the
//                           number of calls per page
//   POST /admin/voicemails  voicemails (by "id"), topic "voicemail"
//   POST /admin/feedback    feedback recordings (by "id"), topic "voicemail"
//   POST /admin/greetings   mailboxes (by "context" and "mailbox"), topic "voicemail"
//   POST /admin/directory   colleagues (by "username"), topic "directory"
//     {"record": {...}} replaces the record of the same key or adds it (history, voicemails
//     and feedback at the front, newest first; the others at the end); {"records": [...]}
//     replaces the whole list.
//   POST /admin/chat        {"conversation", "sender", "body", "createdAt" (optional: now)}: a
//                           message from a colleague in that conversation; the conversation's
//                           unread count grows by one, it shows the message as its last one and
//                           moves to the front; topic "inbox"
// The user's own chat (POST /api/phone/inbox/messages, /inbox/read) changes the records the same
// way (a sent message moves its conversation to the front; a read mark sets its unread count to
// 0), each followed by the topic "inbox".
//   POST /admin/presence    {"username", and any of "presence", "status", "lastSeenAt"}: sets
//                           them on that colleague (null removes one); topic "status"
//
// GET /api/phone/events with a valid token opens an event stream that stays open until the
// client goes or a test drops it; a script for that path (a status, a body, a delivery) answers
// one request in its place.

#include "tools/phone-system/http_server.h"
#include "tools/phone-system/json_helpers.h"
#include "tools/phone-system/route_table.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace tavu::phonesystem {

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
  std::function<qint64()> nowSecs;  // seconds since the epoch; empty: the wall clock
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
  // Answers every request to the answer's path (one no script takes) until lifted.
  void setFault(const ScriptedAnswer &answer) { faults_.insert(answer.path, answer); }
  void liftFault(const QByteArray &path) { faults_.remove(path); }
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
  // The audio of a call's recording channel: "mixed" 40 s of kMixedTone, "in" 38 s of kInTone,
  // "out" 36 s of kOutTone; none for another channel.
  static constexpr double kMixedTone = 330.0, kInTone = 550.0, kOutTone = 880.0;
  static std::optional<QByteArray> recordingAudio(const QString &channel);

 private:
  struct Answer {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
  };

  // What a route's handler gets: the request, its body object (empty for a route that reads
  // none) and the raw segments that the "*"s of its pattern matched.
  struct Call {
    const HttpRequest &request;
    const Json &body;
    const QList<QByteArray> &captures;
  };
  struct Route {
    using Handler = std::function<Answer(const Call &)>;
    Handler run;
    bool jsonBody = false;  // the body must be a JSON object (400 otherwise)
    bool signedIn = true;   // needs a token this system issued (401 otherwise)

    static Route plain(Handler run) { return {std::move(run)}; }
    static Route json(Handler run) { return {std::move(run), true}; }
  };
  // A list of records that a test fills through an admin endpoint.
  struct RecordList {
    const char *fixture;       // the fixture that holds it
    const char *list;          // its key there
    QList<const char *> keys;  // the fields that name a record
    const char *topic;         // the event that follows a change
    bool newestFirst;          // new records go to the front
  };

  void handle(const HttpRequest &request, HttpResponder *responder);
  void deliver(HttpResponder *responder, const Answer &answer, const ScriptedAnswer &how);
  void addApiRoutes();
  void addAdminRoutes();
  Answer route(const HttpRequest &request);
  Answer admin(const HttpRequest &request);
  Answer run(const Route &route, const HttpRequest &request, const QList<QByteArray> &captures);
  bool authorized(const HttpRequest &request) const;
  void openEventStream(HttpResponder *responder, const ScriptedAnswer &how);
  Answer signIn(const Json &body, bool withPassword);
  Answer history(const HttpRequest &request) const;
  Answer recordAction(Json &list, const Json &body);
  Answer removeGreeting(const Json &body);
  Answer startChat(const Json &body);
  Answer chatMessages(const HttpRequest &request) const;
  Answer sendChat(const Json &body);
  Answer scriptNext(const Json &body);
  Answer scriptFault(const Json &body);
  Answer putRecords(const RecordList &records, const Json &body);
  Answer postChat(const Json &body);
  Answer setPresence(const Json &body);
  Json *messagesOf(const std::string &conversation);
  std::int64_t nextMessageId() const;
  qint64 now() const;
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
  QHash<QByteArray, ScriptedAnswer> faults_;  // by path
  struct HeldAnswer {
    QPointer<HttpResponder> responder;
    Answer answer;
    ScriptedAnswer how;
  };
  QList<HeldAnswer> held_;
  QList<HttpRequest> requests_;
  QList<QPointer<HttpResponder>> eventStreams_;
  RouteTable<Route> api_;    // paths under /api/phone/
  RouteTable<Route> admin_;  // paths under /admin/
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
