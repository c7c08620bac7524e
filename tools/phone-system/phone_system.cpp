#include "tools/phone-system/phone_system.h"

#include "tools/phone-system/wav.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>

#ifndef TAVU_PHONE_SYSTEM_DIR
#define TAVU_PHONE_SYSTEM_DIR "."
#endif
#ifndef TAVU_SOURCE_ROOT_DIR
#define TAVU_SOURCE_ROOT_DIR "."
#endif

namespace tavu::phonesystem {
namespace {

const QByteArray kApi = "/api/phone/";

QByteArray dump(const Json &value) { return QByteArray::fromStdString(value.dump()); }

Json errorBody(const char *text) { return Json::object({{"error", text}}); }

QString randomHex(int bytes) {
  QByteArray raw(bytes, Qt::Uninitialized);
  QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(raw.data()), bytes / 4);
  return QString::fromLatin1(raw.toHex());
}

QString randomCode() {
  // Letters and digits that cannot be mistaken for each other when typed.
  static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  QString code;
  for (int i = 0; i < 8; ++i) {
    if (i == 4) code += QLatin1Char('-');
    code += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(int(sizeof alphabet - 1))]);
  }
  return code;
}

std::optional<Json> parseObject(const QByteArray &bytes) {
  Json value = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
  if (value.is_discarded() || !value.is_object()) return std::nullopt;
  return value;
}

std::string text(const Json &obj, const char *key) {
  const auto it = obj.find(key);
  return it != obj.end() && it->is_string() ? it->get<std::string>() : std::string();
}

QString decoded(const QByteArray &part) { return QUrl::fromPercentEncoding(part); }

}  // namespace

std::optional<Delivery> deliveryFromName(const QString &name) {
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
  code_ = options_.connectionCode.isEmpty() ? randomCode() : options_.connectionCode;
}

bool PhoneSystem::start(quint16 port) {
  if (!loadFixtures()) return false;
  if (!http_.listen(port)) {
    error_ = QStringLiteral("Cannot listen on 127.0.0.1:%1").arg(port);
    return false;
  }
  port_ = http_.port();
  return true;
}

bool PhoneSystem::setListening(bool on) {
  if (!on) {
    http_.close();
    return true;
  }
  return http_.listen(port_);
}

QString PhoneSystem::address() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }

QString PhoneSystem::username() const { return QString::fromStdString(text(fixture("signin"), "username")); }

QString PhoneSystem::password() const { return QString::fromStdString(text(fixture("signin"), "password")); }

QString PhoneSystem::issueToken() {
  const QString token = QStringLiteral("tok-") + randomHex(16);
  tokens_.insert(token);
  return token;
}

const Json &PhoneSystem::fixture(const QString &name) const {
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
  status_ = fixture("status");
  return true;
}

// The SIP credentials of a line: the test proxy's account of that user name.
Json PhoneSystem::sipOf(const QString &account) const {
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
  Json profile = fixture("profile");
  profile["device"]["name"] = deviceName_.toStdString();
  for (Json &line : profile["lines"]) {
    if (line.contains("sip") && line["sip"].contains("account"))
      line["sip"] = sipOf(QString::fromStdString(text(line["sip"], "account")));
  }
  return profile;
}

void PhoneSystem::handle(const HttpRequest &request, HttpResponder *responder) {
  if (request.path.startsWith("/admin/")) {
    const Answer answer = admin(request);
    responder->respond(answer.status, answer.contentType, answer.body);
    return;
  }
  requests_.append(request);
  ScriptedAnswer how;
  const auto script = std::find_if(scripts_.begin(), scripts_.end(), [&](const ScriptedAnswer &candidate) {
    return candidate.path.isEmpty() || candidate.path == request.path;
  });
  if (script != scripts_.end()) {
    how = *script;
    scripts_.erase(script);
  }
  if (request.path == kApi + "events" && request.method == "GET" && !how.status && !how.body &&
      how.delivery == Delivery::whole && !how.held && authorized(request)) {
    openEventStream(responder, how);
    return;
  }
  Answer answer;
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
    if (!next.responder) continue;
    deliver(next.responder, next.answer, next.how);
    ++sent;
  }
  return sent;
}

bool PhoneSystem::authorized(const HttpRequest &request) const {
  const QByteArray authorization = request.header("Authorization");
  return authorization.startsWith("Bearer ") && tokens_.contains(QString::fromUtf8(authorization.mid(7)));
}

void PhoneSystem::openEventStream(HttpResponder *responder, const ScriptedAnswer &how) {
  responder->writeHead(200, "text/event-stream", -1, how.headers);
  eventStreams_.append(QPointer<HttpResponder>(responder));
}

int PhoneSystem::openEventStreams() const {
  return int(std::count_if(eventStreams_.begin(), eventStreams_.end(),
                           [](const QPointer<HttpResponder> &stream) { return stream && stream->isOpen(); }));
}

void PhoneSystem::writeEventStreams(const QByteArray &bytes) {
  eventStreams_.removeIf([](const QPointer<HttpResponder> &stream) { return !stream || !stream->isOpen(); });
  for (const auto &stream : eventStreams_) stream->write(bytes);
}

void PhoneSystem::sendEvent(const QString &topic, const QString &id) {
  QByteArray event;
  if (!id.isEmpty()) event += "id: " + id.toUtf8() + '\n';
  event += "event: " + topic.toUtf8() + "\ndata: {}\n\n";
  writeEventStreams(event);
}

void PhoneSystem::dropEventStreams() {
  const auto streams = std::exchange(eventStreams_, {});
  for (const auto &stream : streams) {
    if (stream) stream->drop();
  }
}

void PhoneSystem::deliver(HttpResponder *responder, const Answer &answer, const ScriptedAnswer &how) {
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
      QTimer::singleShot(20, responder, [responder] { responder->drop(); });
      return;
    case Delivery::trickle: {
      responder->writeHead(answer.status, answer.contentType, answer.body.size(), how.headers);
      constexpr int pieces = 10;
      const qsizetype size = std::max<qsizetype>(1, (answer.body.size() + pieces - 1) / pieces);
      for (int i = 0; i <= pieces; ++i) {
        QTimer::singleShot(how.trickleMs * i / pieces, responder, [responder, body = answer.body, size, i] {
          responder->write(body.mid(i * size, size));
          if (i == pieces) responder->finish();
        });
      }
      return;
    }
  }
}

PhoneSystem::Answer PhoneSystem::admin(const HttpRequest &request) {
  if (!request.fromLoopback) return {403, dump(errorBody("Loopback only."))};
  if (request.path == "/admin/reset" && request.method == "POST") {
    scripts_.clear();
    requests_.clear();
    dropEventStreams();
    return {200, "{}"};
  }
  if (request.path == "/admin/requests" && request.method == "GET") {
    Json list = Json::array();
    for (const HttpRequest &seen : requests_) {
      Json headers = Json::array();
      for (const auto &[name, value] : seen.headers) headers.push_back(Json::array({name.toStdString(), value.toStdString()}));
      list.push_back(Json::object({{"method", seen.method.toStdString()},
                                   {"target", seen.target.toStdString()},
                                   {"headers", headers},
                                   {"body", seen.body.toStdString()}}));
    }
    return {200, dump(list)};
  }
  if (request.path == "/admin/events" && request.method == "GET")
    return {200, dump(Json::object({{"open", openEventStreams()}}))};
  if (request.path == "/admin/events" && request.method == "POST") {
    const auto body = parseObject(request.body);
    if (!body) return {400, dump(errorBody("Expected a JSON object."))};
    if (body->value("drop", false)) dropEventStreams();
    else if (body->contains("raw")) writeEventStreams(QByteArray::fromStdString(text(*body, "raw")));
    else if (!text(*body, "topic").empty())
      sendEvent(QString::fromStdString(text(*body, "topic")), QString::fromStdString(text(*body, "id")));
    else return {400, dump(errorBody("Expected a topic, raw text or drop."))};
    return {200, "{}"};
  }
  if (request.path == "/admin/next" && request.method == "POST") {
    const auto body = parseObject(request.body);
    if (!body) return {400, dump(errorBody("Expected a JSON object."))};
    ScriptedAnswer answer;
    answer.path = QByteArray::fromStdString(text(*body, "path"));
    if (body->contains("status") && (*body)["status"].is_number_integer()) answer.status = (*body)["status"].get<int>();
    if (body->contains("body")) answer.body = dump((*body)["body"]);
    if (body->contains("bodyText")) answer.body = QByteArray::fromStdString(text(*body, "bodyText"));
    if (body->contains("contentType")) answer.contentType = QByteArray::fromStdString(text(*body, "contentType"));
    answer.delayMs = body->value("delayMs", 0);
    answer.trickleMs = body->value("trickleMs", 0);
    const auto delivery = deliveryFromName(QString::fromStdString(text(*body, "delivery")));
    if (!delivery) return {400, dump(errorBody("Unknown delivery."))};
    answer.delivery = *delivery;
    scripts_.append(answer);
    return {200, "{}"};
  }
  return {404, dump(errorBody("Not found."))};
}

PhoneSystem::Answer PhoneSystem::signIn(const Json &body, bool withPassword) {
  if (withPassword) {
    if (text(body, "username") != username().toStdString() || text(body, "password") != password().toStdString())
      return {401, dump(errorBody("Wrong user name or password."))};
  } else if (text(body, "code") != code_.toStdString()) {
    return {400, dump(errorBody("Invalid connection code."))};
  }
  const std::string device = text(body, "deviceName");
  if (!device.empty()) deviceName_ = QString::fromStdString(device);
  Json answer = Json::object({{"token", issueToken().toStdString()}});
  const Json full = profile();
  for (const auto &[key, value] : full.items()) answer[key] = value;
  return {200, dump(answer)};
}

PhoneSystem::Answer PhoneSystem::history(const HttpRequest &request) const {
  const Json &pages = fixture("history");
  const int pageSize = std::max(1, pages.value("pageSize", 50));
  const QUrlQuery query(QString::fromLatin1(request.query));
  bool ok = false;
  const int offset = query.queryItemValue(QStringLiteral("offset")).toInt(&ok);
  if (!ok || offset < 0) return {400, dump(errorBody("Bad offset."))};
  const Json calls = pages.value("calls", Json::array());
  Json page = Json::array();
  for (int i = offset; i < int(calls.size()) && i < offset + pageSize; ++i) page.push_back(calls[size_t(i)]);
  Json answer = Json::object({{"calls", page}});
  if (offset + pageSize < int(calls.size())) answer["nextOffset"] = offset + pageSize;
  return {200, dump(answer)};
}

QByteArray PhoneSystem::voicemailAudio(const QString &id) const {
  return id == QLatin1String("vm-empty") ? makeWav(0) : makeWav(600, 440.0);
}

// Audio of voicemail, feedback, greetings and call recordings.
PhoneSystem::Answer PhoneSystem::audio(const QByteArray &path) const {
  const QList<QByteArray> parts = path.mid(kApi.size()).split('/');
  auto known = [&](const char *name, const char *list, const QString &id) {
    for (const Json &item : fixture(QString::fromLatin1(name)).value(list, Json::array()))
      if (text(item, "id") == id.toStdString()) return true;
    return false;
  };
  const Answer missing{404, dump(errorBody("This recording is no longer available."))};
  if (parts.size() == 3 && parts[0] == "voicemails" && parts[2] == "audio") {
    const QString id = decoded(parts[1]);
    return known("voicemails", "voicemails", id) ? Answer{200, voicemailAudio(id), "audio/wav"} : missing;
  }
  if (parts.size() == 3 && parts[0] == "feedback" && parts[2] == "audio")
    return known("feedback", "recordings", decoded(parts[1])) ? Answer{200, makeWav(500, 523.0), "audio/wav"} : missing;
  if (parts.size() == 5 && parts[0] == "voicemail-greetings" && parts[4] == "audio") {
    for (const Json &box : fixture("greetings").value("mailboxes", Json::array())) {
      if (text(box, "context") != decoded(parts[1]).toStdString() || text(box, "mailbox") != decoded(parts[2]).toStdString())
        continue;
      const Json greeting = box.value("greetings", Json::object()).value(parts[3].toStdString(), Json::object());
      if (greeting.value("playable", false)) return {200, makeWav(400, 660.0), "audio/wav"};
    }
    return missing;
  }
  if (parts.size() == 3 && parts[0] == "recordings") {
    for (const Json &call : fixture("history").value("calls", Json::array())) {
      if (text(call, "id") != decoded(parts[1]).toStdString()) continue;
      for (const Json &channel : call.value("recordings", Json::array()))
        if (channel == decoded(parts[2]).toStdString()) return {200, makeWav(800, 330.0), "audio/wav"};
    }
    return {404, "<html><body>Not found</body></html>", "text/html"};
  }
  return missing;
}

PhoneSystem::Answer PhoneSystem::messages(const HttpRequest &request) {
  Json &chat = fixtures_["chat"];
  if (request.method == "GET") {
    const QUrlQuery query(QString::fromLatin1(request.query));
    const std::string id = query.queryItemValue(QStringLiteral("conversation"), QUrl::FullyDecoded).toStdString();
    if (!chat["messages"].contains(id)) return {404, dump(errorBody("No such conversation."))};
    return {200, dump(Json::object({{"messages", chat["messages"][id]}}))};
  }
  const auto body = parseObject(request.body);
  if (!body) return {400, dump(errorBody("Expected a JSON object."))};
  const std::string id = text(*body, "conversation");
  if (!chat["messages"].contains(id)) return {404, dump(errorBody("No such conversation."))};
  Json &list = chat["messages"][id];
  std::int64_t next = 1;
  for (const auto &[key, messages] : chat["messages"].items())
    for (const Json &message : messages) next = std::max<std::int64_t>(next, message.value("id", std::int64_t(0)) + 1);
  list.push_back(Json::object({{"id", next},
                               {"sender", username().toStdString()},
                               {"senderName", text(profile()["user"], "displayName")},
                               {"body", text(*body, "body")},
                               {"createdAt", QDateTime::currentSecsSinceEpoch()},
                               {"delivery", "delivered"},
                               {"kind", "outbound"},
                               {"seenBy", Json::array()}}));
  return {200, "{}"};
}

PhoneSystem::Answer PhoneSystem::route(const HttpRequest &request) {
  const QByteArray &path = request.path;
  const bool get = request.method == "GET", post = request.method == "POST";
  if (!path.startsWith(kApi)) return {404, dump(errorBody("Not found."))};
  const QByteArray name = path.mid(kApi.size());
  const auto body = post ? parseObject(request.body) : std::optional<Json>(Json::object());

  if (post && (name == "login" || name == "provision")) {
    if (!body) return {400, dump(errorBody("Expected a JSON object."))};
    return signIn(*body, name == "login");
  }

  const QByteArray authorization = request.header("Authorization");
  if (!authorized(request)) return {401, dump(errorBody("Signed out."))};
  if (name.startsWith("avatars/") && get) {
    if (avatar_.isEmpty() || decoded(name.mid(8)) != username()) return {404, dump(errorBody("No photo."))};
    return {200, avatar_, "image/png"};
  }
  if (name == "profile/avatar" && post) {
    if (!request.body.startsWith("\x89PNG")) return {400, dump(errorBody("That is not a PNG picture."))};
    avatar_ = request.body;
    Json &user = fixtures_["profile"]["user"];
    user["avatarVersion"] = user.value("avatarVersion", 0) + 1;
    return {200, dump(Json::object({{"avatarVersion", user["avatarVersion"]}}))};
  }
  if (get && (name.endsWith("/audio") || name.startsWith("recordings/"))) return audio(path);
  if (post && !body) return {400, dump(errorBody("Expected a JSON object."))};

  // Only a scripted status reaches here for the event stream (an open stream is served above).
  if (name == "events" && get) return {200, {}, "text/event-stream"};
  if (name == "me" && get) return {200, dump(profile())};
  if (name == "logout" && post) {
    tokens_.remove(QString::fromUtf8(authorization.mid(7)));
    return {200, "{}"};
  }
  if (name == "directory" && get) return {200, dump(fixture("directory"))};
  if (name == "status" && get) return {200, dump(status_)};
  if (name == "status" && post) {
    const std::int64_t minutes = body->value("minutes", std::int64_t(0));
    status_ = Json::object({{"status", text(*body, "status")},
                            {"until", minutes > 0 ? QDateTime::currentSecsSinceEpoch() + minutes * 60 : 0}});
    return {200, "{}"};
  }
  if (name == "history" && get) return history(request);
  if (name == "voicemails" && get) return {200, dump(fixture("voicemails"))};
  if (name == "feedback" && get) return {200, dump(fixture("feedback"))};
  if ((name == "voicemails" || name == "feedback") && post) {
    Json &list = name == "voicemails" ? fixtures_["voicemails"]["voicemails"] : fixtures_["feedback"]["recordings"];
    const std::string id = text(*body, "id"), action = text(*body, "action");
    for (auto it = list.begin(); it != list.end(); ++it) {
      if (text(*it, "id") != id) continue;
      if (action == "delete") list.erase(it);
      else if (action == "mark_read") (*it)["status"] = "read";
      else if (action == "mark_unread") (*it)["status"] = "new";
      else return {400, dump(errorBody("Unknown action."))};
      return {200, "{}"};
    }
    return {404, dump(errorBody("This recording is no longer available."))};
  }
  if (name == "voicemail-greetings" && get) return {200, dump(fixture("greetings"))};
  if (name == "voicemail-greetings" && post) {
    for (Json &box : fixtures_["greetings"]["mailboxes"]) {
      if (text(box, "context") != text(*body, "context") || text(box, "mailbox") != text(*body, "mailbox")) continue;
      const std::string kind = text(*body, "kind");
      if (text(*body, "action") != "delete" || !box["greetings"].contains(kind)) break;
      box["greetings"][kind] = Json::object({{"recorded", false}, {"playable", false}});
      return {200, "{}"};
    }
    return {404, dump(errorBody("No such greeting."))};
  }
  if (name == "inbox/conversations" && get)
    return {200, dump(Json::object({{"conversations", fixture("chat").value("conversations", Json::array())}}))};
  if (name == "inbox/conversations" && post) {
    Json &chat = fixtures_["chat"];
    Json participants = Json::array({Json::object({{"username", username().toStdString()}})});
    for (const Json &user : body->value("usernames", Json::array())) participants.push_back(Json::object({{"username", user}}));
    const std::string id = "c-new-" + std::to_string(++conversationsMade_);
    chat["conversations"].push_back(Json::object({{"id", id}, {"kind", participants.size() == 2 ? "direct" : "group"},
                                                  {"title", ""}, {"participants", participants}, {"unread", 0},
                                                  {"lastMessageAt", 0}}));
    chat["messages"][id] = Json::array();
    return {200, dump(Json::object({{"id", id}}))};
  }
  if (name == "inbox/messages" && (get || post)) return messages(request);
  if (name == "inbox/read" && post) {
    for (Json &conversation : fixtures_["chat"]["conversations"])
      if (text(conversation, "id") == text(*body, "conversation")) conversation["unread"] = 0;
    return {200, "{}"};
  }
  if (name == "profile" && post) {
    const std::string displayName = text(*body, "displayName");
    if (displayName.empty()) return {400, dump(errorBody("The name cannot be empty."))};
    fixtures_["profile"]["user"]["displayName"] = displayName;
    return {200, dump(Json::object({{"displayName", displayName}}))};
  }
  if (name == "profile/avatar/delete" && post) {
    avatar_.clear();
    Json &user = fixtures_["profile"]["user"];
    user["avatarVersion"] = user.value("avatarVersion", 0) + 1;
    return {200, "{}"};
  }
  return {404, dump(errorBody("Not found."))};
}

}  // namespace tavu::phonesystem
