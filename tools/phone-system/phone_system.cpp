/*
 * Runs the test telephone system's request path. Each request to the loopback HTTP server reaches
 * handle(), which sends /admin/ paths straight to admin(). Every other request is logged first. It
 * then takes the first matching one-off script, or else the path's fault, and asks route() for the
 * real answer only when the script leaves the status or body open. deliver() then sends that
 * answer whole, stalled, trickled, half-sent and dropped, or closes before answering, after any
 * delay or hold until releaseHeld(). start() must run first: it loads the fixture JSON and SIP
 * accounts that fixture(), profile() and sipOf() read.
 */
#include "tools/phone-system/phone_system.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTimer>

#include <algorithm>

#ifndef TAVU_PHONE_SYSTEM_DIR
// The build can define these as the fixture and source directories; the current directory is only
// the fallback.
#define TAVU_PHONE_SYSTEM_DIR "."
#endif
#ifndef TAVU_SOURCE_ROOT_DIR
#define TAVU_SOURCE_ROOT_DIR "."
#endif

namespace tavu::phonesystem {
namespace {

// handle(), route() and admin() test these prefixes and strip them before the table lookup, so
// "/api/phone/me" is looked up as "me".
const QByteArray kApi = "/api/phone/";
const QByteArray kAdmin = "/admin/";

QString randomHex(int bytes) {
  QByteArray raw(bytes, Qt::Uninitialized);
  // fillRange writes bytes / 4 32-bit words: for 16 bytes, four words, which toHex turns into 32
  // hex characters.
  QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(raw.data()), bytes / 4);
  return QString::fromLatin1(raw.toHex());
}

QString randomCode() {
  // Letters and digits that cannot be mistaken for each other when typed.
  static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  QString code;
  for (int i = 0; i < 8; ++i) {
    if (i == 4) code += QLatin1Char('-');
    // sizeof counts the terminating zero, so bounded() draws from the 32 letters and digits only;
    // the result has the shape XXXX-XXXX, nine characters.
    code += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(int(sizeof alphabet - 1))]);
  }
  return code;
}

}  // namespace

std::optional<Delivery> deliveryFromName(const QString &name) {
  // An empty name maps to whole, so an admin body without "delivery" gets the default.
  if (name == QLatin1String("whole") || name.isEmpty()) return Delivery::whole;
  if (name == QLatin1String("stall")) return Delivery::stall;
  if (name == QLatin1String("trickle")) return Delivery::trickle;
  if (name == QLatin1String("drop")) return Delivery::drop;
  if (name == QLatin1String("close")) return Delivery::close;
  return std::nullopt;
}

PhoneSystem::PhoneSystem(PhoneSystemOptions options, QObject *parent)
    : QObject(parent),
      options_(std::move(options)),
      http_([this](const HttpRequest &request, HttpResponder *responder) { handle(request, responder); }, this) {
  if (options_.fixturesDir.isEmpty()) options_.fixturesDir = QStringLiteral(TAVU_PHONE_SYSTEM_DIR "/fixtures");
  if (options_.accountsFile.isEmpty())
    options_.accountsFile = QStringLiteral(TAVU_SOURCE_ROOT_DIR "/tests/peers/sip_accounts.json");
  // A fixed code from the options lets a test send a known or a wrong code to provision.
  code_ = options_.connectionCode.isEmpty() ? randomCode() : options_.connectionCode;
  // Routes are registered after the option defaults are filled in.
  addApiRoutes();
  addAdminRoutes();
}

qint64 PhoneSystem::now() const {
  // An injected clock lets tests pin "now", e.g. to check an expiry of now + 3600.
  return options_.nowSecs ? options_.nowSecs() : QDateTime::currentSecsSinceEpoch();
}

bool PhoneSystem::start(quint16 port) {
  // Fixtures load before listening, so a failed load leaves no port open and errorString() says
  // which file failed.
  if (!loadFixtures()) return false;
  if (!http_.listen(port)) {
    error_ = QStringLiteral("Cannot listen on 127.0.0.1:%1").arg(port);
    return false;
  }
  // With port 0 the server picks a free port; port_ keeps the real one for address() and
  // setListening().
  port_ = http_.port();
  return true;
}

bool PhoneSystem::setListening(bool on) {
  if (!on) {
    http_.close();
    return true;
  }
  // Reopens on the remembered port, so clients holding address() reach the system again.
  return http_.listen(port_);
}

QString PhoneSystem::address() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }

QString PhoneSystem::username() const { return QString::fromStdString(text(fixture("signin"), "username")); }

QString PhoneSystem::password() const { return QString::fromStdString(text(fixture("signin"), "password")); }

QString PhoneSystem::issueToken() {
  // "tok-" plus 32 hex characters; revokeTokens() clears the set, after which authorized() refuses
  // it.
  const QString token = QStringLiteral("tok-") + randomHex(16);
  tokens_.insert(token);
  return token;
}

const Json &PhoneSystem::fixture(const QString &name) const {
  // A static empty object lets unknown names still return a reference, which callers read as an
  // object without fields.
  static const Json empty = Json::object();
  const auto it = fixtures_.constFind(name);
  return it == fixtures_.constEnd() ? empty : *it;
}

bool PhoneSystem::loadFixtures() {
  const QStringList names{"signin", "profile", "directory", "status", "history", "voicemails", "feedback", "greetings", "chat"};
  for (const QString &name : names) {
    QFile file(QDir(options_.fixturesDir).filePath(name + QStringLiteral(".json")));
    if (!file.open(QIODevice::ReadOnly)) {
      error_ = QStringLiteral("Cannot read %1").arg(file.fileName());
      return false;
    }
    const QByteArray bytes = file.readAll();
    // With exceptions off, bad JSON yields a discarded value instead of throwing, which the next
    // check turns into error_.
    Json value = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (value.is_discarded()) {
      error_ = QStringLiteral("%1 is not JSON").arg(file.fileName());
      return false;
    }
    fixtures_.insert(name, std::move(value));
  }
  QFile accounts(options_.accountsFile);
  if (!accounts.open(QIODevice::ReadOnly)) {
    error_ = QStringLiteral("Cannot read %1").arg(accounts.fileName());
    return false;
  }
  const QByteArray bytes = accounts.readAll();
  accounts_ = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
  if (accounts_.is_discarded()) {
    error_ = QStringLiteral("%1 is not JSON").arg(accounts.fileName());
    return false;
  }
  // The user's own status starts as a copy of the status fixture, so later changes stay out of
  // fixtures_.
  status_ = fixture("status");
  return true;
}

// The SIP credentials of a line: the test proxy's account of that user name.
Json PhoneSystem::sipOf(const QString &account) const {
  // The first account whose username matches wins; no match gives an empty object.
  for (const Json &entry : accounts_.value("accounts", Json::array())) {
    if (text(entry, "username") != account.toStdString()) continue;
    return Json::object({{"wssUrl", options_.wssUrl.toStdString()},
                         {"domain", text(accounts_, "domain")},
                         {"username", text(entry, "username")},
                         {"password", text(entry, "password")},
                         {"displayName", text(entry, "displayName")},
                         {"iceServers", Json::array()}});
  }
  return Json::object();
}

Json PhoneSystem::profile() const {
  // Works on a copy, so the device name and the resolved credentials never change the stored
  // fixture.
  Json profile = fixture("profile");
  profile["device"]["name"] = deviceName_.toStdString();
  for (Json &line : profile["lines"]) {
    if (line.contains("sip") && line["sip"].contains("account"))
      line["sip"] = sipOf(QString::fromStdString(text(line["sip"], "account")));
  }
  return profile;
}

void PhoneSystem::handle(const HttpRequest &request, HttpResponder *responder) {
  if (request.path.startsWith(kAdmin)) {
    // Admin requests skip scripts, faults and the request log, so a test's own control calls never
    // show up in /admin/requests.
    const Answer answer = admin(request);
    responder->respond(answer.status, answer.contentType, answer.body);
    return;
  }
  requests_.append(request);
  ScriptedAnswer how;
  // An empty script path matches any request that reaches this point, so a pathless script answers
  // the very next non-admin request.
  const auto script = std::find_if(scripts_.begin(), scripts_.end(), [&](const ScriptedAnswer &candidate) {
    return candidate.path.isEmpty() || candidate.path == request.path;
  });
  if (script != scripts_.end()) {
    how = *script;
    // Each script answers once; a fault is only consulted when no script matched, and it stays in
    // place.
    scripts_.erase(script);
  } else if (const auto fault = faults_.constFind(request.path); fault != faults_.constEnd()) {
    how = *fault;
  }
  // The stream opens only when nothing scripted changes the answer and the token is valid;
  // otherwise the request falls through to the normal answer.
  if (request.path == kApi + "events" && request.method == "GET" && !how.status && !how.body &&
      how.delivery == Delivery::whole && !how.held && authorized(request)) {
    openEventStream(responder, how);
    return;
  }
  Answer answer;
  // When both status and body are scripted, the real handler never runs, so its side effects do
  // not happen either.
  if (!how.status || !how.body) {
    answer = route(request);
  }
  if (how.status) answer.status = *how.status;
  else if (how.body) answer.status = 200;
  if (how.body) {
    answer.body = *how.body;
    answer.contentType = how.contentType;
  }
  if (how.delayMs > 0) {
    // The responder may go away during the delay; the QPointer turns null then and the timer does
    // nothing.
    QPointer<HttpResponder> later(responder);
    QTimer::singleShot(how.delayMs, this, [this, later, answer, how] {
      if (!later) return;
      if (how.held) held_.append({later, answer, how});
      else deliver(later, answer, how);
    });
    return;
  }
  if (how.held) {
    held_.append({responder, answer, how});
    return;
  }
  deliver(responder, answer, how);
}

int PhoneSystem::releaseHeld() {
  int sent = 0;
  while (!held_.isEmpty()) {
    const HeldAnswer next = held_.takeFirst();
    // A responder whose client left is skipped and not counted in the returned number.
    if (!next.responder) continue;
    deliver(next.responder, next.answer, next.how);
    ++sent;
  }
  return sent;
}

bool PhoneSystem::authorized(const HttpRequest &request) const {
  const QByteArray authorization = request.header("Authorization");
  // mid(7) drops the "Bearer " prefix, seven characters, before the token lookup.
  return authorization.startsWith("Bearer ") && tokens_.contains(QString::fromUtf8(authorization.mid(7)));
}

void PhoneSystem::openEventStream(HttpResponder *responder, const ScriptedAnswer &how) {
  // A length of -1 announces no body size, so the stream stays open for events.
  responder->writeHead(200, "text/event-stream", -1, how.headers);
  eventStreams_.append(QPointer<HttpResponder>(responder));
}

int PhoneSystem::openEventStreams() const {
  return int(std::count_if(eventStreams_.begin(), eventStreams_.end(),
                           [](const QPointer<HttpResponder> &stream) { return stream && stream->isOpen(); }));
}

void PhoneSystem::writeEventStreams(const QByteArray &bytes) {
  // Closed or deleted streams are pruned before writing, so only live connections receive bytes.
  eventStreams_.removeIf([](const QPointer<HttpResponder> &stream) { return !stream || !stream->isOpen(); });
  for (const auto &stream : eventStreams_) stream->write(bytes);
}

void PhoneSystem::sendEvent(const QString &topic, const QString &id) {
  QByteArray event;
  if (!id.isEmpty()) event += "id: " + id.toUtf8() + '\n';
  // With id "3" and topic "calls" this writes "id: 3\nevent: calls\ndata: {}\n\n".
  event += "event: " + topic.toUtf8() + "\ndata: {}\n\n";
  writeEventStreams(event);
}

void PhoneSystem::dropEventStreams() {
  // The list is emptied first, so openEventStreams() reads 0 at once.
  const auto streams = std::exchange(eventStreams_, {});
  for (const auto &stream : streams) {
    if (stream) stream->drop();
  }
}

void PhoneSystem::deliver(HttpResponder *responder, const Answer &answer, const ScriptedAnswer &how) {
  // Integer halving: a 7-byte body sends 3 bytes under stall and drop.
  const QByteArray half = answer.body.left(answer.body.size() / 2);
  switch (how.delivery) {
    case Delivery::whole:
      responder->respond(answer.status, answer.contentType, answer.body, how.headers);
      return;
    case Delivery::close:
      responder->drop();
      return;
    case Delivery::stall:
      responder->writeHead(answer.status, answer.contentType, answer.body.size(), how.headers);
      responder->write(half);
      return;  // the client closes it
    case Delivery::drop:
      responder->writeHead(answer.status, answer.contentType, answer.body.size(), how.headers);
      responder->write(half);
      // The 20 ms pause lets the half body reach the client before the cut; the timer is tied to
      // the responder, so it does not fire after the responder is deleted.
      QTimer::singleShot(20, responder, [responder] { responder->drop(); });
      return;
    case Delivery::trickle: {
      responder->writeHead(answer.status, answer.contentType, answer.body.size(), how.headers);
      constexpr int pieces = 10;
      // The piece size rounds up and is at least 1: a 25-byte body gives pieces of 3 bytes.
      const qsizetype size = std::max<qsizetype>(1, (answer.body.size() + pieces - 1) / pieces);
      for (int i = 0; i <= pieces; ++i) {
        // Eleven timers fire at i * trickleMs / 10; with trickleMs 500 that is every 50 ms. Pieces
        // past the body's end are empty, and the last timer also finishes the answer.
        QTimer::singleShot(how.trickleMs * i / pieces, responder, [responder, body = answer.body, size, i] {
          responder->write(body.mid(i * size, size));
          if (i == pieces) responder->finish();
        });
      }
      return;
    }
  }
}

PhoneSystem::Answer PhoneSystem::route(const HttpRequest &request) {
  if (!request.path.startsWith(kApi)) return {404, errorBody("Not found.")};
  const auto match = api_.find(request.method, request.path.mid(kApi.size()));
  // Only sign-in answers without a token, so an unknown path without one is 401 too.
  if ((!match || match->handler->signedIn) && !authorized(request)) return {401, errorBody("Signed out.")};
  if (!match) return {404, errorBody("Not found.")};
  return run(*match->handler, request, match->captures);
}

PhoneSystem::Answer PhoneSystem::admin(const HttpRequest &request) {
  // Admin endpoints refuse any client that is not on the loopback interface.
  if (!request.fromLoopback) return {403, errorBody("Loopback only.")};
  const auto match = admin_.find(request.method, request.path.mid(kAdmin.size()));
  if (!match) return {404, errorBody("Not found.")};
  return run(*match->handler, request, match->captures);
}

PhoneSystem::Answer PhoneSystem::run(const Route &route, const HttpRequest &request, const QList<QByteArray> &captures) {
  // Routes that read no body get an empty object, so their handlers can still read fields.
  const auto body = route.jsonBody ? parseObject(request.body) : std::optional<Json>(Json::object());
  if (!body) return {400, errorBody("Expected a JSON object.")};
  // A field of the wrong type ({"minutes": "30"}) is the request's fault, not a reason to stop.
  try {
    return route.run({request, *body, captures});
  } catch (const Json::exception &) {
    return {400, errorBody("A field has the wrong type.")};
  }
}

}  // namespace tavu::phonesystem

#include "moc_phone_system.cpp"
