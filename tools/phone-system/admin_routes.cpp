// The loopback admin endpoints of the test telephone system: scripting answers, reading the
// requests, driving the event streams, and filling the records the API serves.

#include "tools/phone-system/phone_system.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace tavu::phonesystem {

// Registers the admin routes on admin_. The plain handlers ignore the request body, and the json
// handlers read the parsed call.body.
void PhoneSystem::addAdminRoutes() {

  admin_
      .add("POST", "reset", Route::plain([this](const Call &) {
             scripts_.clear();
             faults_.clear();
             requests_.clear();
             dropEventStreams();
             return Answer{200, "{}"};
           }))
      .add("GET", "requests", Route::plain([this](const Call &) {
             // Headers become [name, value] pairs in their recorded order, so repeated header
             // names are all kept. "at" is the time of receipt in milliseconds.
             Json list = Json::array();
             for (const HttpRequest &seen : requests_) {
               Json headers = Json::array();
               for (const auto &[name, value] : seen.headers)
                 headers.push_back(Json::array({name.toStdString(), value.toStdString()}));
               list.push_back(Json::object({{"method", seen.method.toStdString()},
                                            {"target", seen.target.toStdString()},
                                            {"headers", headers},
                                            {"body", seen.body.toStdString()},
                                            {"at", seen.receivedAtMs}}));
             }
             return Answer{200, dump(list)};
           }))
      // What the user set: the status with its end, the display name and the photo.
      .add("GET", "account", Route::plain([this](const Call &) {
             // Missing values fall back to defaults: status "available", until 0, an empty display
             // name and version 0. avatarBytes is the size of the stored photo.
             const Json &user = fixtures_["profile"]["user"];
             return Answer{200, dump(Json::object({{"status", status_.value("status", "available")},
                                                   {"until", status_.value("until", 0)},
                                                   {"displayName", user.value("displayName", "")},
                                                   {"avatarVersion", user.value("avatarVersion", 0)},
                                                   {"avatarBytes", avatar_.size()}}))};
           }))
      .add("GET", "events", Route::plain([this](const Call &) {
             return Answer{200, dump(Json::object({{"open", openEventStreams()}}))};
           }))
      .add("POST", "events", Route::json([this](const Call &call) {
             const Json &body = call.body;
             // Fields are tried in the order drop, raw, topic. {drop:true} closes the streams, raw
             // text is written unchanged, and a topic sends one event with the optional id. A body
             // with none of these gets 400.
             if (body.value("drop", false)) dropEventStreams();
             else if (body.contains("raw")) writeEventStreams(QByteArray::fromStdString(text(body, "raw")));
             else if (!text(body, "topic").empty())
               sendEvent(QString::fromStdString(text(body, "topic")), QString::fromStdString(text(body, "id")));
             else return Answer{400, errorBody("Expected a topic, raw text or drop.")};
             return Answer{200, "{}"};
           }))
      .add("POST", "next", Route::json([this](const Call &call) { return scriptNext(call.body); }))
      .add("POST", "release", Route::plain([this](const Call &) {
             return Answer{200, dump(Json::object({{"released", releaseHeld()}}))};
           }))
      .add("POST", "fault", Route::json([this](const Call &call) { return scriptFault(call.body); }))
      .add("POST", "chat", Route::json([this](const Call &call) { return postChat(call.body); }))
      .add("POST", "presence", Route::json([this](const Call &call) { return setPresence(call.body); }));

  // Each admin path fills one fixture list. The brace list names the fields that identify a
  // record, so greetings match on context plus mailbox. The last flag chooses whether a new record
  // goes first or last.
  const std::pair<const char *, RecordList> lists[] = {
      {"history", {"history", "calls", {"id"}, "calls", true}},
      {"voicemails", {"voicemails", "voicemails", {"id"}, "voicemail", true}},
      {"feedback", {"feedback", "recordings", {"id"}, "voicemail", true}},
      {"greetings", {"greetings", "mailboxes", {"context", "mailbox"}, "voicemail", false}},
      {"directory", {"directory", "people", {"username"}, "directory", false}},
  };
  for (const auto &[path, records] : lists)
    admin_.add("POST", path, Route::json([this, records](const Call &call) { return putRecords(records, call.body); }));
}

namespace {

// The answer that a script or a fault describes; none for an unknown delivery.
std::optional<ScriptedAnswer> scriptedAnswer(const Json &body) {
  // A JSON "body" is stored serialised, and "bodyText", read after it, wins when both are given. A
  // status that is not an integer is ignored and the default kept. An unknown delivery name makes
  // the whole result none.
  ScriptedAnswer answer;
  answer.path = QByteArray::fromStdString(text(body, "path"));
  if (body.contains("status") && body["status"].is_number_integer()) answer.status = body["status"].get<int>();
  if (body.contains("body")) answer.body = dump(body["body"]);
  if (body.contains("bodyText")) answer.body = QByteArray::fromStdString(text(body, "bodyText"));
  if (body.contains("contentType")) answer.contentType = QByteArray::fromStdString(text(body, "contentType"));
  answer.delayMs = body.value("delayMs", 0);
  answer.trickleMs = body.value("trickleMs", 0);
  answer.held = body.value("held", false);
  const auto delivery = deliveryFromName(QString::fromStdString(text(body, "delivery")));
  if (!delivery) return std::nullopt;
  answer.delivery = *delivery;
  return answer;
}

}  // namespace

// The answer is appended behind any answers already scripted.
PhoneSystem::Answer PhoneSystem::scriptNext(const Json &body) {
  const auto answer = scriptedAnswer(body);
  if (!answer) return {400, errorBody("Unknown delivery.")};
  scripts_.append(*answer);
  return {200, "{}"};
}

PhoneSystem::Answer PhoneSystem::scriptFault(const Json &body) {
  const auto answer = scriptedAnswer(body);
  if (!answer) return {400, errorBody("Unknown delivery.")};
  if (answer->path.isEmpty()) return {400, errorBody("Expected the path of the fault.")};
  // A body whose only field is the path lifts the fault on that path; any further field sets a
  // fault with the described answer instead.
  if (body.size() == 1)  // the path alone
    liftFault(answer->path);
  else
    setFault(*answer);
  return {200, "{}"};
}

PhoneSystem::Answer PhoneSystem::putRecords(const RecordList &records, const Json &body) {
  // A record counts only when it is an object holding every key field of this list.
  auto named = [&](const Json &record) {
    return record.is_object() && std::all_of(records.keys.begin(), records.keys.end(),
                                             [&](const char *key) { return record.contains(key); });
  };
  Json &list = fixtures_[QString::fromLatin1(records.fixture)][records.list];
  // A missing or non-array list becomes an empty array first, so the replace and insert below
  // always act on an array.
  if (!list.is_array()) list = Json::array();
  // "records" replaces the whole list, but only when every entry has its key fields. Otherwise the
  // body is tried as a single "record", and it gets 400 when that fails too.
  if (body.contains("records") && body["records"].is_array() &&
      std::all_of(body["records"].begin(), body["records"].end(), named)) {
    list = body["records"];
  } else if (body.contains("record") && named(body["record"])) {
    const Json &record = body["record"];
    // A record whose key fields all equal an existing item replaces that item in place; otherwise
    // it is inserted at the front or the end as the list's flag says. Example: greeting
    // {context:a, mailbox:1} replaces a/1 but not a/2.
    const auto same = std::find_if(list.begin(), list.end(), [&](const Json &item) {
      return std::all_of(records.keys.begin(), records.keys.end(),
                         [&](const char *key) { return item.value(key, Json()) == record[key]; });
    });
    if (same != list.end()) *same = record;
    else list.insert(records.newestFirst ? list.begin() : list.end(), record);
  } else {
    return {400, errorBody("Expected \"record\" (an object with its key fields) or \"records\" (a list of them).")};
  }
  // Only history takes a page size, and only as an integer; it is stored beside the calls list.
  if (std::string_view(records.fixture) == "history" && body.contains("pageSize") && body["pageSize"].is_number_integer())
    fixtures_["history"]["pageSize"] = body["pageSize"];
  // Every accepted change sends one event on the list's topic.
  sendEvent(QString::fromLatin1(records.topic));
  return {200, "{}"};
}

PhoneSystem::Answer PhoneSystem::postChat(const Json &body) {
  // The conversation must be in the chat fixture and have a message list; otherwise 404. The
  // sender must be one of its participants and not the signed-in user.
  const std::string id = text(body, "conversation"), sender = text(body, "sender");
  Json &conversations = fixtures_["chat"]["conversations"];
  const auto conversation = std::find_if(conversations.begin(), conversations.end(),
                                         [&](const Json &item) { return text(item, "id") == id; });
  Json *messages = messagesOf(id);
  if (conversation == conversations.end() || !messages) return {404, errorBody("No such conversation.")};
  const Json participants = conversation->value("participants", Json::array());
  const auto from = std::find_if(participants.begin(), participants.end(),
                                 [&](const Json &person) { return text(person, "username") == sender; });
  if (sender.empty() || sender == username().toStdString() || from == participants.end())
    return {400, errorBody("The sender is not a colleague in this conversation.")};
  if (!body.contains("body") || !body["body"].is_string()) return {400, errorBody("Expected a body.")};
  // An integer createdAt is kept as given; anything else uses now().
  const std::int64_t at = body.contains("createdAt") && body["createdAt"].is_number_integer()
                              ? body["createdAt"].get<std::int64_t>()
                              : now();
  // The participant's name, or the sender's username when the name is empty.
  const std::string name = text(*from, "name");
  messages->push_back(Json::object({{"id", nextMessageId()},
                                    {"sender", sender},
                                    {"senderName", name.empty() ? sender : name},
                                    {"body", body["body"]},
                                    {"createdAt", at},
                                    {"delivery", "delivered"},
                                    {"kind", "inbound"},
                                    {"seenBy", Json::array()}}));
  // The conversation is copied before erase, because erase ends the iterator. The copy gains one
  // unread message, the new last body and time, and goes to the front of the list.
  Json updated = *conversation;
  updated["unread"] = updated.value("unread", 0) + 1;
  updated["last"] = Json::object({{"body", body["body"]}});
  updated["lastMessageAt"] = at;
  conversations.erase(conversation);
  conversations.insert(conversations.begin(), std::move(updated));
  sendEvent(QStringLiteral("inbox"));
  return {200, "{}"};
}

PhoneSystem::Answer PhoneSystem::setPresence(const Json &body) {
  // At least one of the three fields is needed. Each field present is copied onto the colleague,
  // and a null value removes it, so {username:u, status:null} clears only the status.
  const char *fields[] = {"presence", "status", "lastSeenAt"};
  if (std::none_of(std::begin(fields), std::end(fields), [&](const char *field) { return body.contains(field); }))
    return {400, errorBody("Expected presence, status or lastSeenAt.")};
  Json &people = fixtures_["directory"]["people"];
  const auto person = std::find_if(people.begin(), people.end(),
                                   [&](const Json &item) { return text(item, "username") == text(body, "username"); });
  // The colleague is matched by username in the directory fixture.
  if (person == people.end()) return {404, errorBody("No such colleague.")};
  for (const char *field : fields) {
    if (!body.contains(field)) continue;
    if (body[field].is_null()) person->erase(field);
    else (*person)[field] = body[field];
  }
  // One status event after each change.
  sendEvent(QStringLiteral("status"));
  return {200, "{}"};
}

}  // namespace tavu::phonesystem
